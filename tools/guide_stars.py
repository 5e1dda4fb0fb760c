"""Deep guide-star files (resources/gsc/) from the Tycho-2 index of astrometry-data-tycho2.

Input: tools/.cache/index-tycho2-07.littleendian.fits (fetched by tools/fetch_inputs.py). Only
three of its tables are read: kdtree_range_stars (7 little-endian doubles: the lower corner x, y,
z, the upper corner and the scale), kdtree_data_stars (one row of 3 little-endian uint32 per star:
unit vector = lower corner + u / scale, J2000 equatorial, x to RA 0, z to the north pole) and
MAG_VT (big-endian float32 Tycho VT per star, in the same order).

Stars within 10" and 1.5 mag of a star of the main star file are left out (they are drawn by the
main catalogue). The rest are filed into 9537 segments: 24 declination zones of 7.5 degrees, each
cut into right-ascension cells and each cell into n x n segments, by the segment rule of the
program's deep-star reader (segment_of below is its twin; the committed-file test checks every
record against the program's own rule). Layout and formats: docs/data-formats.md, section 8.

Same inputs give the same bytes. Standard library only.
"""
import array
import math
import os
import struct
import sys

FITS_FILE = "index-tycho2-07.littleendian.fits"
SKY_RADIUS = 23936.0
DEG = 57.29577951308232
ZONE_HEIGHT = 7.5
MATCH_ARCSEC = 10.0
MATCH_MAG = 1.5
BRIGHT_V, BRIGHT_ARCSEC, BRIGHT_MAG = 6.0, 60.0, 0.3
VT_MINUS_V = 0.1              # Tycho VT is about V + 0.1 for the stars of the index
SEGMENTS = 9537
CELL_ROWS = 732               # right-ascension cells over the 24 zones
MAX_SUBDIVISION = 7           # segments stay wider than 1 degree: the reader samples every 0.5
LARGE_TYPE, SMALL_TYPE, INDEX_VERSION = 21, 22, 1
RECORD = struct.Struct("<fffh2x")

# First segment of each zone (north 0..11 from the equator up, south 12..23 from the equator
# down), fixed by the reader's zone table; a zone holds the segments up to the next one's first.
ZONE_FIRST = [0, 594, 1178, 1729, 2259, 2781, 3246, 3652, 4014, 4294, 4492, 4615,
              4663, 5260, 5838, 6412, 6989, 7523, 8022, 8464, 8840, 9134, 9346, 9490]
ZONE_NAMES = [0, 730, 1500, 2230, 3000, 3730, 4500, 5230, 6000, 6730, 7500, 8230]


def zone_file_name(zone):
    return "%c%04d.16.bgsc" % ("N" if zone < 12 else "S", ZONE_NAMES[zone % 12])


def zone_capacity(zone):
    end = ZONE_FIRST[zone + 1] if zone + 1 < 24 else SEGMENTS
    return end - ZONE_FIRST[zone]


# ----------------------------------------------------------------------------- input

def read_fits_tables(path, wanted):
    """Header cards and data offset of the binary tables whose first column is named in wanted."""
    with open(path, "rb") as f:
        data = f.read()
    found = {}
    off = 0
    while off < len(data):
        cards = {}
        i = off
        while True:
            card = data[i:i + 80].decode("ascii")
            i += 80
            if card.startswith("END") and card[3:].strip() == "":
                break
            if card[8:10] == "= ":
                cards[card[:8].strip()] = card[10:].split("/")[0].strip().strip("'").strip()
            if i >= len(data):
                sys.exit("guide stars: truncated FITS header")
        start = off + (i - off + 2879) // 2880 * 2880
        size = abs(int(cards.get("BITPIX", 8))) // 8
        for k in range(1, int(cards.get("NAXIS", 0)) + 1):
            size *= int(cards["NAXIS%d" % k])
        if not int(cards.get("NAXIS", 0)):
            size = 0
        size += int(cards.get("PCOUNT", 0) or 0)
        name = cards.get("TTYPE1")
        if name in wanted:
            found[name] = (cards, data[start:start + size])
        off = start + (size + 2879) // 2880 * 2880
    missing = [w for w in wanted if w not in found]
    if missing:
        sys.exit("guide stars: tables missing from the index file: " + ", ".join(missing))
    return found


def read_tycho(path):
    """Unit vectors (J2000) and VT of the index's stars, in file order."""
    t = read_fits_tables(path, ["kdtree_range_stars", "kdtree_data_stars", "MAG_VT"])
    cards, raw = t["kdtree_range_stars"]
    if cards["NAXIS1"] != "8" or cards["NAXIS2"] != "7":
        sys.exit("guide stars: unexpected kdtree_range_stars shape")
    lo_x, lo_y, lo_z, _, _, _, scale = struct.unpack("<7d", raw)
    cards, raw = t["kdtree_data_stars"]
    n = int(cards["NAXIS2"])
    if cards["NAXIS1"] != "12":
        sys.exit("guide stars: unexpected kdtree_data_stars row size")
    u = array.array("I")
    u.frombytes(raw[:12 * n])
    if sys.byteorder != "little":
        u.byteswap()
    cards, raw = t["MAG_VT"]
    if int(cards["NAXIS2"]) != n or cards["TFORM1"] != "1E":
        sys.exit("guide stars: MAG_VT does not match the star table")
    vt = array.array("f")
    vt.frombytes(raw[:4 * n])
    if sys.byteorder == "little":
        vt.byteswap()           # FITS numbers are big-endian
    stars = []
    for i in range(n):
        stars.append((lo_x + u[3 * i] / scale, lo_y + u[3 * i + 1] / scale,
                      lo_z + u[3 * i + 2] / scale, vt[i]))
    return stars


def without_main_stars(tycho, main_stars, log):
    """Leaves out every index star within MATCH_ARCSEC and MATCH_MAG of a main-file star, and
    near a bright main-file star (V < BRIGHT_V) the one within BRIGHT_ARCSEC and BRIGHT_MAG: the
    bright stars of large proper motion (Arcturus, Procyon, alpha Centauri) stand further apart
    in the two catalogues. Also left out: the entry without a position (exactly RA 0, Dec 0)."""
    h = math.radians(BRIGHT_ARCSEC / 3600.0)   # grid step in unit-vector space, above both radii
    grid = {}
    for s in main_stars:
        a, d = math.radians(s["ra"]), math.radians(s["dec"])
        v = (math.cos(d) * math.cos(a), math.cos(d) * math.sin(a), math.sin(d))
        kx, ky, kz = math.floor(v[0] / h), math.floor(v[1] / h), math.floor(v[2] / h)
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    grid.setdefault((kx + dx, ky + dy, kz + dz), []).append((v, s["vmag"]))
    cos_r = math.cos(math.radians(MATCH_ARCSEC / 3600.0))
    cos_bright = math.cos(math.radians(BRIGHT_ARCSEC / 3600.0))

    def matches(v, vmag, x, y, z, vt):
        c = v[0] * x + v[1] * y + v[2] * z
        dm = abs(vmag - (vt - VT_MINUS_V))
        return (c > cos_r and dm < MATCH_MAG) or (vmag < BRIGHT_V and c > cos_bright and dm < BRIGHT_MAG)

    kept = []
    removed = no_position = 0
    for x, y, z, vt in tycho:
        if x > 1.0 - 1e-12:
            no_position += 1
            continue
        near = grid.get((math.floor(x / h), math.floor(y / h), math.floor(z / h)))
        if near and any(matches(v, vmag, x, y, z, vt) for v, vmag in near):
            removed += 1
            continue
        kept.append((x, y, z, vt))
    log(f"guide stars: {len(tycho)} Tycho-2 index stars; {removed} left out as main-file stars "
        f"(within {MATCH_ARCSEC:g}\" and {MATCH_MAG} mag, or {BRIGHT_ARCSEC:g}\" and {BRIGHT_MAG} mag "
        f"of a star brighter than V {BRIGHT_V:g}); {no_position} without a position; {len(kept)} kept")
    return kept


# ----------------------------------------------------------------------------- segment rule

def ra_dec_of(px, py, pz):
    """Right ascension [0, 2 pi) and declination of a stored record (drawing axes x, z, -y)."""
    x, y, z = px, -pz, py
    ra = math.atan2(y, x)
    if ra < 0:
        ra += 2 * math.pi
    return ra, math.atan2(z, math.sqrt(x * x + y * y))


def zone_and_fractions(ra, dec, cells_of_zone):
    """The reader's rule up to the subdivision: zone, cell, and the fractions within the cell."""
    d = dec * DEG
    r = ra * DEG
    y = abs(d) / ZONE_HEIGHT
    k = int(y)
    fy = y - k
    if k > 11:
        k, fy = 11, 1.0
    zone = k if d >= 0 else 12 + k
    cells = cells_of_zone[zone]
    xr = r / 360.0 * cells
    c = int(xr)
    c = min(max(c, 0), cells - 1)
    return zone, c, fy, xr - c


def subdivide(fy, fx, n):
    t = min(int(fy * n), n - 1)
    u = min(max(int(fx * n), 0), n - 1)
    return t * n + u


def segment_of(ra, dec, layout):
    cells_of_zone, first_row, rows = layout
    zone, c, fy, fx = zone_and_fractions(ra, dec, cells_of_zone)
    s0, n = rows[first_row[zone] - 1 + c]
    return s0 - 1 + subdivide(fy, fx, n)


# ----------------------------------------------------------------------------- layout

def fillable(cells, capacity):
    """Whether some n of 1..MAX_SUBDIVISION per cell have squares summing to capacity."""
    reach = {0}
    for _ in range(cells):
        reach = {k + n * n for k in reach for n in range(1, MAX_SUBDIVISION + 1) if k + n * n <= capacity}
    return capacity in reach


def cells_per_zone():
    """Right-ascension cells of each zone, in proportion to the zone's area, CELL_ROWS in all.
    A zone whose segment count is no sum of that many squares (47 segments in 3 cells) takes a
    cell from the widest zone of its hemisphere."""
    per_hemisphere = CELL_ROWS // 2
    areas = [math.sin(math.radians(ZONE_HEIGHT * (k + 1))) - math.sin(math.radians(ZONE_HEIGHT * k))
             for k in range(12)]
    exact = [a * per_hemisphere for a in areas]
    base = [max(1, int(e)) for e in exact]
    order = sorted(range(12), key=lambda k: (-(exact[k] - int(exact[k])), k))
    i = 0
    while sum(base) < per_hemisphere:
        base[order[i % 12]] += 1
        i += 1
    out = []
    for hemisphere in (0, 12):
        cells = list(base)
        for k in range(12):
            if not fillable(cells[k], zone_capacity(hemisphere + k)):
                widest = max(range(12), key=lambda j: (cells[j], -j))
                cells[k] += 1
                cells[widest] -= 1
                if not (fillable(cells[k], zone_capacity(hemisphere + k))
                        and fillable(cells[widest], zone_capacity(hemisphere + widest))):
                    sys.exit("guide stars: no cell layout for zone %d" % (hemisphere + k))
        out += cells
    return out


def choose_subdivisions(stars_per_cell, capacity):
    """n per cell with sum(n^2) == capacity, as close as can be to n^2 in proportion to the
    cell's stars (dense cells get small segments); exact by dynamic programming."""
    total = sum(stars_per_cell)
    cells = len(stars_per_cell)
    ideal = [math.sqrt(capacity * (s / total if total else 1.0 / cells)) for s in stars_per_cell]
    # best[c][k]: least cost for the first c cells using k segments, and the choice
    inf = float("inf")
    best = [[inf] * (capacity + 1) for _ in range(cells + 1)]
    pick = [[0] * (capacity + 1) for _ in range(cells + 1)]
    best[0][0] = 0.0
    for c in range(cells):
        row, nxt, choice = best[c], best[c + 1], pick[c + 1]
        for k in range(capacity + 1):
            if row[k] == inf:
                continue
            for n in range(1, MAX_SUBDIVISION + 1):
                kk = k + n * n
                if kk > capacity:
                    break
                cost = row[k] + (n - ideal[c]) ** 2
                if cost < nxt[kk]:
                    nxt[kk] = cost
                    choice[kk] = n
    if best[cells][capacity] == inf:
        sys.exit("guide stars: no subdivision fills a zone of %d segments with %d cells" % (capacity, cells))
    out = []
    k = capacity
    for c in range(cells, 0, -1):
        n = pick[c][k]
        out.append(n)
        k -= n * n
    return out[::-1]


# ----------------------------------------------------------------------------- build

def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def build(out, main_stars, fits_path, log):
    tycho = read_tycho(fits_path)
    kept = without_main_stars(tycho, main_stars, log)
    cells_of_zone = cells_per_zone()
    # the stored float32 position decides the segment, exactly as the reader will see it
    placed = []
    per_cell = [[0] * cells_of_zone[z] for z in range(24)]
    for x, y, z, vt in kept:
        px, py, pz = f32(SKY_RADIUS * x), f32(SKY_RADIUS * z), f32(-SKY_RADIUS * y)
        v100 = int(round((vt - VT_MINUS_V) * 100))
        zone, c, fy, fx = zone_and_fractions(*ra_dec_of(px, py, pz), cells_of_zone)
        per_cell[zone][c] += 1
        placed.append((zone, c, fy, fx, (v100, px, py, pz)))
    first_row, rows = [], []
    for zone in range(24):
        first_row.append(len(rows) + 1)
        s0 = ZONE_FIRST[zone] + 1
        for n in choose_subdivisions(per_cell[zone], zone_capacity(zone)):
            rows.append((s0, n))
            s0 += n * n
    layout = (cells_of_zone, first_row, rows)
    segments = [[] for _ in range(SEGMENTS)]
    for zone, c, fy, fx, rec in placed:
        s0, n = rows[first_row[zone] - 1 + c]
        segments[s0 - 1 + subdivide(fy, fx, n)].append(rec)

    gsc = os.path.join(out, "gsc")
    os.makedirs(gsc, exist_ok=True)
    header = struct.Struct("<hhh")
    with open(os.path.join(gsc, "large.idx"), "wb") as f:
        f.write(header.pack(LARGE_TYPE, 0, INDEX_VERSION))
        for zone in range(24):
            f.write(struct.pack("<hH", cells_of_zone[zone], first_row[zone]))
    with open(os.path.join(gsc, "small.idx"), "wb") as f:
        f.write(header.pack(SMALL_TYPE, 0, INDEX_VERSION))
        for s0, n in rows:
            f.write(struct.pack("<hh", s0, n))
    index = []
    for zone in range(24):
        end = ZONE_FIRST[zone] + zone_capacity(zone)
        with open(os.path.join(gsc, zone_file_name(zone)), "wb") as f:
            offset = 0
            for s in range(ZONE_FIRST[zone], end):
                recs = sorted(segments[s])
                index.append((offset, len(recs)))
                f.write(b"".join(RECORD.pack(px, py, pz, v100) for v100, px, py, pz in recs))
                offset += RECORD.size * len(recs)
    with open(os.path.join(gsc, "segmentOffsetIndex.16.idx"), "wb") as f:
        f.write(b"".join(struct.pack("<iI", o, n) for o, n in index))
    counts = [len(s) for s in segments]
    subdivisions = [n for _, n in rows]
    log(f"guide stars: {len(kept)} stars in {SEGMENTS} segments of {len(rows)} cells "
        f"(cells per zone {cells_of_zone}); subdivision 1..{max(subdivisions)}; "
        f"stars per segment {min(counts)}..{max(counts)}, "
        f"V {min(r[4][0] for r in placed) / 100:.2f}..{max(r[4][0] for r in placed) / 100:.2f}")
    return layout, len(placed)


def verify(out, layout, expected, log):
    """Reads the files back as the reader does; every record lies in its segment."""
    gsc = os.path.join(out, "gsc")
    with open(os.path.join(gsc, "segmentOffsetIndex.16.idx"), "rb") as f:
        index = list(struct.iter_unpack("<iI", f.read()))
    if len(index) != SEGMENTS:
        sys.exit("verify: segment offset index size")
    total = 0
    for zone in range(24):
        with open(os.path.join(gsc, zone_file_name(zone)), "rb") as f:
            data = f.read()
        offset = 0
        for s in range(ZONE_FIRST[zone], ZONE_FIRST[zone] + zone_capacity(zone)):
            o, n = index[s]
            if o != offset:
                sys.exit("verify: segment %d offset %d, expected %d" % (s, o, offset))
            for px, py, pz, _ in RECORD.iter_unpack(data[o:o + RECORD.size * n]):
                if segment_of(*ra_dec_of(px, py, pz), layout) != s:
                    sys.exit("verify: a record of segment %d lies in another segment" % s)
            offset += RECORD.size * n
            total += n
        if offset != len(data):
            sys.exit("verify: zone file %s has bytes past its last segment" % zone_file_name(zone))
    if total != expected:
        sys.exit("verify: %d records, expected %d" % (total, expected))
    log(f"verify: guide-star files read back: {total} records, each in its segment")
