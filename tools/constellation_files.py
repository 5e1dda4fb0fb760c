"""Writer of the constellation files (docs/data-formats.md section 13).

  constellation_outlines.bin          stick figures (d3-celestial's lines, each vertex snapped to its star)
  constellationBorder.tess.points.txt the master point map of the borders
  <KEY>.tess.points.txt (91 files)    one border each, as point identifiers of the map
  constellationhitzones.plist         per constellation: centroids, artwork key, border key
  asterisms_geometry.plist            the asterism figures of tools/authored/asterisms.tsv
  (constellationartwork.plist and the figure plates: tools/make_figure_plates.cpp, from plates.tsv)

The IAU borders are arcs of parallels and hour circles of the equinox B1875. Precession keeps the
hour circles great circles but not the parallels, and the program draws straight chords between
points, so each parallel edge gets a point at every whole degree of B1875 right ascension before
the points are precessed back to J2000. Standard library only; same inputs give the same bytes.
"""
import json
import math
import os
import plistlib
import struct
import sys
import unicodedata

OUTLINE_HEADER = b"OVCO\x01\x00"   # skipped by the reader
LINE_RADIUS = 20000.0               # figures and borders
SNAP_LIMIT_DEG = 0.1                # a figure vertex farther than this from any star stops the build
MAX_FIGURE_POINTS = 127
COVERAGE_DEG = 25.0                 # every border vertex lies this close to a centroid
CENTROID_STEP_DEG = 15.0
GRID_TOLERANCE_ARCSEC = 2.0
MAP_FILE = "constellationBorder.tess.points.txt"

# (name, key) in the order the border layer loads them.
BORDER_LOADS = [(n + ".tess", n) for n in (
    "AND ANT APS AQR AQL ARA ARI AUR BOO CAE CNC CAM CVN CMA CMI CAP CAR CAS CEN CEP CET CHA CIR "
    "COL COM CRA CRB CRV CRT CRU CYG DEL DOR DRA EQU ERI FOR GEM GRU HER HOR HYA HYI IND LAC LEO "
    "LEP LIB LMI LUP LYN LYR MEN MIC MON MUS NOR").split()]
BORDER_LOADS += [("OCT.tess.7.5", "OCT")] + [(n + ".tess", n) for n in (
    "OPH ORI PAV PEG PER PHE PIC PSA PSC PUP PYX RET SCL SCO SCT SERCP SERCD SEX SGE SGR TAU TEL "
    "TRI TRA TUC").split()]
BORDER_LOADS += [("UMI.tess.5.0", "UMI"), ("UMI.tess.7.5", "UMI"), ("UMI.tess.15.0", "UMI")]
BORDER_LOADS += [(n + ".tess", n) for n in "UMA VEL VIR VOL VUL".split()]
assert len(BORDER_LOADS) == 91 and len({k for _, k in BORDER_LOADS}) == 89


def unit(ra_deg, dec_deg):
    a, d = math.radians(ra_deg), math.radians(dec_deg)
    return (math.cos(d) * math.cos(a), math.cos(d) * math.sin(a), math.sin(d))


def sep_deg(u, v):
    return math.degrees(math.acos(max(-1.0, min(1.0, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]))))


def to_radec(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return math.degrees(math.atan2(v[1], v[0])) % 360.0, math.degrees(math.asin(max(-1.0, min(1.0, v[2] / n))))


def from_b1875(ra_deg, dec_deg):
    """The inverse of build_data.to_b1875: B1875.0 back to J2000 (IAU 1976 precession)."""
    T = (2405889.258550475 - 2451545.0) / 36525.0
    zeta = math.radians((2306.2181 * T + 0.30188 * T * T + 0.017998 * T ** 3) / 3600)
    z = math.radians((2306.2181 * T + 1.09468 * T * T + 0.018203 * T ** 3) / 3600)
    theta = math.radians((2004.3109 * T - 0.42665 * T * T - 0.041833 * T ** 3) / 3600)
    x, y, w = unit(ra_deg, dec_deg)
    x, y = x * math.cos(z) + y * math.sin(z), -x * math.sin(z) + y * math.cos(z)
    x, w = x * math.cos(theta) + w * math.sin(theta), -x * math.sin(theta) + w * math.cos(theta)
    x, y = x * math.cos(zeta) + y * math.sin(zeta), -x * math.sin(zeta) + y * math.cos(zeta)
    return to_radec((x, y, w))


def scene_ints(ra_deg, dec_deg):
    """Catalogue axes (x to RA 0, z to the pole) at the line radius, as signed 16-bit integers."""
    return tuple(int(round(c * LINE_RADIUS)) for c in unit(ra_deg, dec_deg))


# ----------------------------------------------------------------------------- outlines

class StarIndex:
    """Stars in 1-degree cells of declination and right ascension, for the nearest-star search."""

    def __init__(self, stars):
        self.cells = {}
        for s in stars:
            self.cells.setdefault((int(math.floor(s["dec"])), int(s["ra"]) % 360), []).append(s)

    def nearest(self, ra, dec):
        v = unit(ra, dec)
        best = None
        d0 = int(math.floor(dec))
        for dd in range(d0 - 1, d0 + 2):
            span = 360 if abs(dd) >= 80 or abs(dd + 1) >= 80 else 2
            for dr in range(-span, span + 1) if span < 360 else range(360):
                for s in self.cells.get((dd, (int(ra) + dr) % 360 if span < 360 else dr), []):
                    d = sep_deg(v, unit(s["ra"], s["dec"]))
                    if best is None or d < best[0] or (d == best[0] and s["vmag"] < best[1]["vmag"]):
                        best = (d, s)
        return best


def build_outlines(d3_lines, stars, cons, log):
    """Figures in file order: (name, [star ...]). Serpens' two halves are told apart by the borders."""
    index = StarIndex(stars)
    figures = []
    worst = 0.0
    for f in d3_lines["features"]:
        abbr = f["id"]
        for line in f["geometry"]["coordinates"]:
            snapped = []
            for lon, lat in line:
                ra = lon % 360.0
                found = index.nearest(ra, lat)
                if found is None or found[0] > SNAP_LIMIT_DEG:
                    sys.exit("build: %s figure vertex (%.4f, %.4f) has no star within %.1f degrees"
                             % (abbr, ra, lat, SNAP_LIMIT_DEG))
                worst = max(worst, found[0])
                snapped.append(found[1])
            name = abbr
            if abbr == "Ser":
                halves = [cons.find_half(s["ra"], s["dec"]) for s in snapped]
                name = max(("SerCp", "SerCd"), key=halves.count)
            for i in range(0, len(snapped), MAX_FIGURE_POINTS - 1):
                part = snapped[i:i + MAX_FIGURE_POINTS]     # consecutive parts share a vertex
                if len(part) > 1 or i == 0:
                    figures.append((name, part))
    log(f"outlines: {len(figures)} figures, {sum(len(p) for _, p in figures)} vertices, each on a star "
        f"of the star file (farthest {worst * 3600:.2f}\")")
    return figures


def write_outlines(path, figures):
    with open(path, "wb") as f:
        f.write(OUTLINE_HEADER)
        for name, stars in figures:
            raw = name.encode("ascii")
            f.write(struct.pack("<bb", len(stars), len(raw)) + raw)
            for s in stars:
                f.write(struct.pack("<hhh", *scene_ints(s["ra"], s["dec"])))


# ----------------------------------------------------------------------------- borders

def grid_key(ra_deg, dec_deg):
    """A B1875 vertex on the grid of the IAU borders: (seconds of time, arcminutes), or None."""
    sec = ra_deg / 15.0 * 3600.0
    mins = dec_deg * 60.0
    if abs(sec - round(sec)) * 15.0 * math.cos(math.radians(dec_deg)) > GRID_TOLERANCE_ARCSEC:
        return None
    if abs(mins - round(mins)) * 60.0 > GRID_TOLERANCE_ARCSEC:
        return None
    return (int(round(sec)) % 86400, int(round(mins)))


def border_ring(ring_b1875, abbr, log):
    """The ring as grid keys, every parallel edge with a point at each whole degree of RA."""
    keys = []
    dropped = 0
    for r, d in ring_b1875:
        k = grid_key(r, d)
        if k is None:
            dropped += 1
            continue
        if not keys or keys[-1] != k:
            keys.append(k)
    if keys[0] != keys[-1]:
        keys.append(keys[0])
    if dropped:
        log(f"borders: {abbr}: {dropped} vertices off the B1875 grid left out (points d3-celestial "
            f"added along a parallel)")
    out = [keys[0]]
    for a, b in zip(keys, keys[1:]):
        if a[0] == b[0]:
            out.append(b)
            continue
        if a[1] != b[1]:
            sys.exit("build: border %s edge %s-%s is neither a parallel nor an hour circle" % (abbr, a, b))
        dra = ((b[0] - a[0] + 43200) % 86400) - 43200
        if abs(dra) >= 43200:
            sys.exit("build: border %s parallel edge of 12 hours or more" % abbr)
        # a point at each whole degree (240 s of time) strictly between the ends
        if dra > 0:
            s, step = (a[0] // 240 + 1) * 240, 240
        else:
            s, step = ((a[0] - 1) // 240) * 240, -240
        end = a[0] + dra
        while (s < end) if step > 0 else (s > end):
            out.append((s % 86400, a[1]))
            s += step
        out.append(b)
    return out


def key_radec_j2000(key):
    return from_b1875(key[0] / 240.0, key[1] / 60.0)


def map_line(ident, ra_deg, dec_deg):
    """'id H.MMmmmm ±D.ddddd': right ascension as hours and minutes (the minutes to four decimals
    after the point, carried into the hour at 60), declination in degrees."""
    tenth_thousand_minutes = int(round(ra_deg / 15.0 * 60.0 * 10000.0)) % (24 * 60 * 10000)
    h, m = divmod(tenth_thousand_minutes, 60 * 10000)
    return "%d %d.%06d %.5f\n" % (ident, h, m, dec_deg)


def build_borders(out, d3_dir, to_b1875, log):
    """Writes the map and the 91 border files; answers border key -> J2000 vertices (ra, dec)."""
    bounds = json.load(open(os.path.join(d3_dir, "constellations.bounds.json"), encoding="utf-8"))
    rings = {}
    for f in bounds["features"]:
        abbr = f["id"]
        ring = [to_b1875(lon % 360.0, lat) for lon, lat in f["geometry"]["coordinates"][0]]
        key = abbr.upper()
        if abbr == "Ser":
            key = "SERCP" if sum(r for r, _ in ring) / len(ring) < 250 else "SERCD"
        if key in rings:
            sys.exit("build: two borders for " + key)
        rings[key] = border_ring(ring, abbr, log)
    ids = {}
    for _, key in BORDER_LOADS:
        for k in rings[key]:
            ids.setdefault(k, len(ids) + 1)
    with open(os.path.join(out, MAP_FILE), "w", encoding="ascii", newline="\n") as f:
        f.write("constellationBorder %d points: id RA(H.MM) Dec(deg), J2000\n" % len(ids))
        for k, i in ids.items():
            ra, dec = key_radec_j2000(k)
            f.write(map_line(i, ra, dec))
    for name, key in BORDER_LOADS:
        ring = rings[key]
        with open(os.path.join(out, name + ".points.txt"), "w", encoding="ascii", newline="\n") as f:
            f.write("%s %d\n" % (key, len(ring)))
            for k in ring:
                f.write("%d\n" % ids[k])
    log(f"borders: {len(BORDER_LOADS)} border files under {len(rings)} keys, {len(ids)} shared points "
        f"({sum(len(r) for r in rings.values())} border vertices)")
    return {key: [key_radec_j2000(k) for k in ring] for key, ring in rings.items()}


# ----------------------------------------------------------------------------- hit zones

def art_key(name):
    """Lower-case ASCII letters of the name: "Boötes" -> "bootes", "Canis Major" -> "canismajor"."""
    plain = unicodedata.normalize("NFKD", name).encode("ascii", "ignore").decode("ascii")
    return "".join(c for c in plain.lower() if c.isalpha())


def toward(v, target, degrees):
    """The point `degrees` from v along the great circle to target."""
    d = sep_deg(v, target)
    if d == 0:
        return v
    t = math.radians(min(degrees, d))
    s = math.sin(math.radians(d))
    a = math.sin(math.radians(d) - t) / s
    b = math.sin(t) / s
    return tuple(a * x + b * y for x, y in zip(v, target))


def build_hit_zones(out, cons, border_vertices, log):
    zones = []
    total = 0
    for e in cons.entries:
        abbr = e["abbr"]
        name = e["name"]
        if abbr == "Ser":
            abbr = cons.find_half(e["ra"], e["dec"])
            name = cons.names[abbr]
        key = abbr.upper()
        label = unit(e["ra"], e["dec"])
        centroids = [label]
        verts = [unit(r, d) for r, d in border_vertices[key]]
        while True:
            far, far_d = None, -1.0
            for v in verts:
                d = min(sep_deg(v, c) for c in centroids)
                if d > far_d:
                    far, far_d = v, d
            if far_d < COVERAGE_DEG:
                break
            centroids.append(toward(far, label, CENTROID_STEP_DEG))
        total += len(centroids)
        cents = []
        for c in centroids:
            ra, dec = to_radec(c)
            cents.append({"ra": round(ra, 4), "dec": round(dec, 4)})
        zones.append({"abbreviation": abbr, "abbreviationUC": key, "artkey": art_key(name), "name": name,
                      "centroids": cents})
    with open(os.path.join(out, "constellationhitzones.plist"), "wb") as f:
        plistlib.dump(zones, f, fmt=plistlib.FMT_XML, sort_keys=True)
    log(f"hit zones: {len(zones)} entries, {total} centroids (every border vertex within "
        f"{COVERAGE_DEG:g} degrees of one)")
    return zones


# ----------------------------------------------------------------------------- asterisms

def build_asterisms(out, asterisms, by_hip, log):
    entries = []
    for a in asterisms:
        hips = [int(h) for h in a["hip"].split()]
        vec = [0.0, 0.0, 0.0]
        for h in dict.fromkeys(hips):
            vec = [x + y for x, y in zip(vec, unit(by_hip[h]["ra"], by_hip[h]["dec"]))]
        ra, dec = to_radec(vec)
        entries.append({"name": a["name"], "name_ra": round(ra / 15.0, 6), "name_dec": round(dec, 5),
                        "coordinates": [{"ra": round(by_hip[h]["ra"] / 15.0, 6),
                                         "dec": round(by_hip[h]["dec"], 5)} for h in hips]})
    with open(os.path.join(out, "asterisms_geometry.plist"), "wb") as f:
        plistlib.dump(entries, f, fmt=plistlib.FMT_XML, sort_keys=True)
    log(f"asterisms: asterisms_geometry.plist {len(entries)} figures, "
        f"{sum(len(e['coordinates']) for e in entries)} points")


# ----------------------------------------------------------------------------- figure plates

PLATE_MAX_PX = 512
PLATE_MARGIN_DEG = 2.0


def tangent_axes(cv):
    """East (increasing RA) and north in the plane tangent at cv."""
    ra = math.atan2(cv[1], cv[0])
    east = (-math.sin(ra), math.cos(ra), 0.0)
    north = (cv[1] * east[2] - cv[2] * east[1], cv[2] * east[0] - cv[0] * east[2],
             cv[0] * east[1] - cv[1] * east[0])
    return east, north


def plane(cv, east, north, s):
    """Gnomonic projection of a star about cv: (east, north) in the tangent plane."""
    v = unit(s["ra"], s["dec"])
    w = sum(a * b for a, b in zip(v, cv))
    return (sum(a * b for a, b in zip(v, east)) / w, sum(a * b for a, b in zip(v, north)) / w)


def build_plate_specs(path, figures, zones, log):
    """The figure plate of each constellation drawn by tools/make_figure_plates.cpp: the gnomonic
    projection about the figure's centre (east to the left, north up), its rectangle as the
    artwork corners. Writes the drawing layout (pixels) and answers the artwork table."""
    by_abbr = {}
    for name, stars in figures:
        by_abbr.setdefault(name, []).append(stars)
    table = {}
    lines = ["# plate layout written by tools/build_data.py: plate <key> <w> <h>, line x y ..., star x y mag\n"]
    for z in zones:
        strokes = by_abbr.get(z["abbreviation"])
        if not strokes:
            continue
        uniq = {s["hip"]: s for st in strokes for s in st}
        cv = unit(*to_radec([sum(u) for u in zip(*(unit(s["ra"], s["dec"]) for s in uniq.values()))]))
        # About the centre of the figure's rectangle, so that the four corners, put on the sky sphere,
        # lie in one plane normal to the centre and the quad shows the projection unchanged.
        start = cv

        def recentre(cv, steps, share):
            for _ in range(steps):
                east, north = tangent_axes(cv)
                pts = {h: plane(cv, east, north, s) for h, s in uniq.items()}
                e_mid = (min(p[0] for p in pts.values()) + max(p[0] for p in pts.values())) / 2 * share
                n_mid = (min(p[1] for p in pts.values()) + max(p[1] for p in pts.values())) / 2 * share
                cv = unit(*to_radec([cv[i] + e_mid * east[i] + n_mid * north[i] for i in range(3)]))
            return cv, max(abs(e_mid), abs(n_mid))
        cv, last_step = recentre(start, 8, 1.0)
        if last_step > 0.01:
            # A long curved figure (Hydra) makes whole steps overshoot further each time, until the
            # plate spans half the sky: half steps from the start settle.
            cv, last_step = recentre(start, 60, 0.5)
        if last_step > 0.01:
            sys.exit(f"plates: the plate of {z['artkey']} finds no centre")
        east, north = tangent_axes(cv)
        pts = {h: plane(cv, east, north, s) for h, s in uniq.items()}
        m = math.tan(math.radians(PLATE_MARGIN_DEG))
        half_e = max(abs(p[0]) for p in pts.values()) + m
        half_n = max(abs(p[1]) for p in pts.values()) + m
        scale = PLATE_MAX_PX / (2 * max(half_e, half_n))
        w = max(16, int(math.ceil(2 * half_e * scale)))
        h = max(16, int(math.ceil(2 * half_n * scale)))
        e0, e1 = -w / (2 * scale), w / (2 * scale)     # the rectangle of whole pixels
        n0, n1 = -h / (2 * scale), h / (2 * scale)

        def px(p):      # east to the left: x grows westwards
            return ((e1 - p[0]) * scale, (n1 - p[1]) * scale)

        def corner(ee, nn):
            v = [cv[i] + ee * east[i] + nn * north[i] for i in range(3)]
            return to_radec(v)
        key = z["artkey"]
        entry = {"file": key + "_plate.png"}
        for name, (ee, nn) in (("ll", (e1, n0)), ("lr", (e0, n0)), ("ul", (e1, n1)), ("ur", (e0, n1))):
            ra, dec = corner(ee, nn)
            entry[name + "_ra"] = round(ra, 5)
            entry[name + "_dec"] = round(dec, 5)
        table[key] = entry
        lines.append("plate %s %d %d\n" % (key, w, h))
        for st in strokes:
            lines.append("line " + " ".join("%.2f %.2f" % px(pts[s["hip"]]) for s in st) + "\n")
        for hip, s in sorted(uniq.items()):
            x, y = px(pts[hip])
            lines.append("star %.2f %.2f %.2f\n" % (x, y, s["vmag"]))
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.writelines(lines)
    log(f"plates: {len(table)} figure plates specified (at most {PLATE_MAX_PX} px a side)")
    return table


def write_artwork_table(out, table):
    with open(os.path.join(out, "constellationartwork.plist"), "wb") as f:
        plistlib.dump(table, f, fmt=plistlib.FMT_XML, sort_keys=True)
