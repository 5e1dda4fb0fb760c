#!/usr/bin/env python3
"""Build Orvane's built-in sky data from the pinned inputs (deterministic).

Inputs: tools/.cache/ (fetched by tools/fetch_inputs.py), tools/inputs/ (copied reference
tables), tools/authored/ (small tables written for the project).
Outputs (resources/):
  OV_CONSOLIDATED_DATA.sql                  SQLite catalogue (docs/data-formats.md)
  ic_stars_11.0.64.v3.bin / .ed             main star files
  gsc/                                      deep guide stars (tools/guide_stars.py)
  starnames.dat, constellation_names.dat,
  constellation_names.zodiacal.dat          label lists
  messier.plist, caldwell.plist, othercoolobjects.plist, dso_config.plist,
  searchByName.plist                        XML property lists
  whatsup/                                  What's Up tables (tools/whatsup_tables.py)
  constellations/                           constellation files (tools/constellation_files.py)
The build log (counts, clamped values) goes to stdout and tools/build.log.
Same inputs give the same bytes. Standard library only.

Usage: python3 tools/build_data.py [--out DIR] [--sky-extras | --whatsup | --labels | --surface-features]
"""
import argparse
import json
import math
import os
import plistlib
import re
import sqlite3
import struct
import sys

import constellation_files
import guide_stars
import star_files
import whatsup_tables

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CACHE = os.path.join(HERE, ".cache")
D3 = os.path.join(CACHE, "d3-celestial")
INPUTS = os.path.join(HERE, "inputs")
AUTHORED = os.path.join(HERE, "authored")

CATALOGUE_SOURCES = ("d3-celestial 0.7.35; OpenNGC 20210306 (kstars-data 3.6.2); BSC5; caldwell.tsv; "
                     "meteor_showers.tsv; moon_features.tsv (USGS Gazetteer of Planetary Nomenclature); "
                     "authored tables")
CATALOGUE_VERSION = 12         # PRAGMA user_version and catalogue_info 'version'
DEG = 57.29577951308232
SKY_RADIUS = 23936.0

LOG = []


def log(msg):
    LOG.append(msg)
    print(msg)


# ----------------------------------------------------------------------------- helpers

def read_tsv(path):
    rows = []
    header = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                continue
            cells += [""] * (len(header) - len(cells))
            rows.append(dict(zip(header, cells)))
    return rows


def unit_vector(ra_deg, dec_deg):
    a, d = math.radians(ra_deg), math.radians(dec_deg)
    return (math.cos(d) * math.cos(a), math.cos(d) * math.sin(a), math.sin(d))


def fold_ra(lon):
    """d3-celestial folds right ascension into -180..180 degrees; bring it back to 0..360."""
    ra = lon % 360.0
    return 0.0 if ra >= 360.0 else ra


def ra_text(ra_deg):
    """'HHh MMm SS.Ss': hours at 0-1, minutes at 4-5, seconds at 8-11."""
    tenths = int(round(ra_deg / 15.0 * 36000.0)) % (24 * 36000)
    h, rest = divmod(tenths, 36000)
    m, s10 = divmod(rest, 600)
    return "%02dh %02dm %02d.%ds" % (h, m, s10 // 10, s10 % 10)


def dec_text(dec_deg):
    """'+DDd MMm SSs': signed degrees at 0-2, minutes at 5-6, seconds at 8-10 (ASCII only)."""
    sign = "-" if dec_deg < 0 else "+"
    secs = int(round(abs(dec_deg) * 3600.0))
    d, rest = divmod(secs, 3600)
    m, s = divmod(rest, 60)
    return "%s%02dd %02dm %02ds" % (sign, d, m, s)


def radians_from_texts(ra_t, dec_t):
    """Exactly the reading of the catalogue wrapper (massageData:), so stored radians equal the texts'."""
    h = int(ra_t[0:2]); m = int(ra_t[4:6]); s = float(ra_t[8:12])
    ra = (15 * h + (m + s / 60) * 0.25) / DEG
    d = float(dec_t[0:3]); dm = int(dec_t[5:7]); ds = float(dec_t[8:11])
    mag = abs(d) + (dm + ds / 60) / 60
    dec = mag / DEG
    if dec_t.startswith("-"):
        dec = -dec
    return ra, dec


def hms_to_deg(text):
    h, m, s = (float(x) for x in text.split())
    return (h + m / 60 + s / 3600) * 15


def dms_to_deg(text):
    parts = text.split()
    sign = -1 if parts[0].startswith("-") else 1
    d, m, s = (abs(float(parts[0])), float(parts[1]), float(parts[2]))
    return sign * (d + m / 60 + s / 3600)


def label_ra(ra_deg):
    """RA as hhmm.mmmm for a label-list record."""
    total = round(ra_deg / 15.0 * 60.0, 4) % 1440.0
    h = int(total // 60)
    m = total - 60 * h
    return "%02d%07.4f" % (h, m)


# ----------------------------------------------------------------------------- constellations

GREEK = ["α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ", "ν", "ξ", "ο", "π", "ρ", "σ",
         "τ", "υ", "φ", "χ", "ψ", "ω"]
ZODIAC = ["Ari", "Tau", "Gem", "Cnc", "Leo", "Vir", "Lib", "Sco", "Sgr", "Cap", "Aqr", "Psc"]


def to_b1875(ra_deg, dec_deg):
    """Precess a J2000 position to the equinox B1875.0 (IAU 1976 precession), the frame in which
    the IAU constellation borders run along parallels and hour circles."""
    T = (2405889.258550475 - 2451545.0) / 36525.0
    zeta = math.radians((2306.2181 * T + 0.30188 * T * T + 0.017998 * T ** 3) / 3600)
    z = math.radians((2306.2181 * T + 1.09468 * T * T + 0.018203 * T ** 3) / 3600)
    theta = math.radians((2004.3109 * T - 0.42665 * T * T - 0.041833 * T ** 3) / 3600)
    x, y, w = unit_vector(ra_deg, dec_deg)
    # Rz(-zeta)
    x, y = x * math.cos(zeta) - y * math.sin(zeta), x * math.sin(zeta) + y * math.cos(zeta)
    # Ry(theta)
    x, w = x * math.cos(theta) - w * math.sin(theta), x * math.sin(theta) + w * math.cos(theta)
    # Rz(-z)
    x, y = x * math.cos(z) - y * math.sin(z), x * math.sin(z) + y * math.cos(z)
    ra = math.degrees(math.atan2(y, x)) % 360.0
    return ra, math.degrees(math.asin(max(-1.0, min(1.0, w))))


class Constellations:
    def __init__(self):
        cons = json.load(open(os.path.join(D3, "constellations.json"), encoding="utf-8"))
        self.entries = []       # 89 entries in d3 order (Serpens twice)
        for f in cons["features"]:
            p = f["properties"]
            lon, lat = f["geometry"]["coordinates"]
            self.entries.append({"abbr": f["id"], "name": p["name"], "genitive": p["gen"],
                                 "ra": fold_ra(lon), "dec": lat})
        self.names = {}
        for e in self.entries:
            self.names.setdefault(e["abbr"], "Serpens" if e["abbr"] == "Ser" else e["name"])
        self.names["SerCp"], self.names["SerCd"] = "Serpens Caput", "Serpens Cauda"
        bounds = json.load(open(os.path.join(D3, "constellations.bounds.json"), encoding="utf-8"))
        self.polys = []       # (abbr, [(ra, dec) ...], encloses north pole)
        for f in bounds["features"]:
            ring = [to_b1875(fold_ra(lon), lat) for lon, lat in f["geometry"]["coordinates"][0]]
            # the borders are exact B1875 parallels: snap the precessed declinations of the
            # vertices of each parallel edge to one value (they differ by rounding only)
            turn = sum(((b[0] - a[0] + 180) % 360) - 180 for a, b in zip(ring, ring[1:]))
            north = abs(turn) > 180 and max(d for _, d in ring) > 0
            self.polys.append((f["id"], ring, north))

    def find(self, ra_deg, dec_deg):
        """IAU constellation containing the point: a ray towards the north celestial pole is
        crossed with the border edges (straight in right ascension and declination, as the
        borders are arcs of parallels and hour circles); the parity is flipped for the border
        that encloses the north pole."""
        ra_deg, dec_deg = to_b1875(ra_deg, dec_deg)
        for abbr, ring, north in self.polys:
            if self._inside(ring, north, ra_deg, dec_deg):
                return abbr
        return None

    def find_half(self, ra_deg, dec_deg):
        """As find, but naming the half of Serpens: "SerCp" (Caput, the western border, west
        of Ophiuchus) or "SerCd" (Cauda, the eastern one), the abbreviations of the
        constellation name table."""
        abbr = self.find(ra_deg, dec_deg)
        if abbr != "Ser":
            return abbr
        b_ra, b_dec = to_b1875(ra_deg, dec_deg)
        for a, ring, north in self.polys:
            if a == "Ser" and self._inside(ring, north, b_ra, b_dec):
                # Caput lies at 15h-16h30m, Cauda at 17h-19h (B1875)
                return "SerCp" if sum(r for r, _ in ring) / len(ring) < 250 else "SerCd"
        sys.exit("build: Serpens point in neither half")

    @staticmethod
    def _inside(ring, north, ra_deg, dec_deg):
        inside = north
        for (r1, d1), (r2, d2) in zip(ring, ring[1:]):
            dra = ((r2 - r1 + 180) % 360) - 180
            if dra == 0:
                continue
            t = ((ra_deg - r1 + 180) % 360) - 180
            if (0 <= t) != (dra <= t):
                dcross = d1 + (d2 - d1) * t / dra
                if dcross > dec_deg:
                    inside = not inside
        return inside

    def extent_deg(self, abbr, ra, dec):
        """Largest angular distance from (ra, dec) to a border vertex of the constellation."""
        p = unit_vector(*to_b1875(ra, dec))
        best = 0.0
        own = [ring for a, ring, _ in self.polys if a == abbr]
        if len(own) > 1:     # Serpens: the half whose border holds the label point
            own = [ring for ring in own if self._inside(ring, False, *to_b1875(ra, dec))] or own
        for ring in own:
            for v in (unit_vector(r, d) for r, d in ring):
                c = max(-1.0, min(1.0, v[0] * p[0] + v[1] * p[1] + v[2] * p[2]))
                best = max(best, math.degrees(math.acos(c)))
        return best


# ----------------------------------------------------------------------------- stars

def parse_bsc():
    stars = []
    with open(os.path.join(INPUTS, "bsc5.dat"), encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n").ljust(197)

            def fld(a, b):
                return line[a - 1:b].strip()
            if not fld(76, 77) or not fld(103, 107):
                continue        # non-stellar entries have no position or magnitude
            ra = (int(fld(76, 77)) + int(fld(78, 79)) / 60 + float(fld(80, 83)) / 3600) * 15
            dec = (int(fld(85, 86)) + int(fld(87, 88)) / 60 + int(fld(89, 90)) / 3600)
            if fld(84, 84) == "-":
                dec = -dec

            def num(a, b, conv=float):
                t = fld(a, b)
                try:
                    return conv(t) if t else None
                except ValueError:
                    return None
            stars.append({
                "hr": int(fld(1, 4)), "hd": num(26, 31, int), "sao": num(32, 37, int),
                "ra": ra, "dec": dec, "vmag": num(103, 107), "sptype": fld(128, 147),
                "pmra": num(149, 154), "pmde": num(155, 160),
                "plx_flag": fld(161, 161), "plx": num(162, 166), "rv": num(167, 170, int),
                "varid": fld(52, 60), "dmag": num(181, 184), "sep": num(185, 190),
            })
    return stars


# One luminosity class (Ia0, Ia+, Iab, Ia, Ib, 0, I to VI, with an a, b or ab subclass) and a
# range of two ("Ia-Iab", "Ib-II", "III/IV").
LUM_CLASS = r"(?:Ia0|Ia\+|Iab|Ia|Ib|0|VI|IV|V|III|II|I)(?:ab|a|b)?"
PECULIAR = r"[epmns]*"      # emission, peculiar, metallic, nebulous, sharp lines
SPECTRAL_TYPE = re.compile(
    r"^(?:sd|sg|d|g|c)?:?"                                    # old size prefix
    r"([OBAFGKMCSNRWD][0-9]?)(?:\.[0-9]+)?" + PECULIAR +        # class and subclass
    r"(?:[-/][OBAFGKMCSNRWD]?[0-9](?:\.[0-9]+)?" + PECULIAR + r")?"  # range: "G8-K0", "M1-2"
    r"[+:]*-?"                                                # "K0+", "F7:", "K0-III"
    r"(" + LUM_CLASS + r"(?:[-/]" + LUM_CLASS + r")?)?")


def split_spectral(sp):
    """Spectral class (at most 2 characters) and luminosity class (at most 15) of a BSC type.

    Subclass ranges ("M1-2Ia-Iab"), uncertainty marks ("F7:Ib-II"), a "+" after the subclass
    ("K0+V") and peculiarity letters ("M8eIII:") come before the luminosity class; in a composite
    type ("G8-K0III+G") the luminosity class is the primary's, and none when only the companion
    has one ("K3:+B2II:")."""
    m = SPECTRAL_TYPE.match(sp.strip())
    if not m:
        return "", ""
    return m.group(1)[:2], (m.group(2) or "")[:15]


def build_star_list(cons):
    data = json.load(open(os.path.join(D3, "stars.14.json"), encoding="utf-8"))
    names = json.load(open(os.path.join(D3, "starnames.json"), encoding="utf-8"))
    stars = []
    for f in data["features"]:
        hip = int(f["id"])
        lon, lat = f["geometry"]["coordinates"]
        bv = f["properties"].get("bv", "")
        stars.append({"hip": hip, "ra": fold_ra(lon), "dec": float(lat),
                      "vmag": float(f["properties"]["mag"]),
                      "bv": float(bv) if bv not in ("", None) else None})
    # THE ORDER RULE: Hipparcos number ascending; identifier = 100000 + index.
    stars.sort(key=lambda s: s["hip"])
    hips = [s["hip"] for s in stars]
    if len(set(hips)) != len(hips):
        sys.exit("build: duplicate Hipparcos numbers in stars.14.json")
    by_hip = {}
    for i, s in enumerate(stars):
        s["uuid"] = 100000 + i
        s["hd"] = 0
        s["sao"] = 0
        s["name"] = ""
        s["desig_utf"] = ""
        s["con"] = ""
        s["bsc"] = None
        by_hip[s["hip"]] = s
    missing_names = 0
    for key, n in names.items():
        s = by_hip.get(int(key))
        if s is None:
            missing_names += 1
            continue
        s["name"] = n.get("name", "").strip()
        s["con"] = n.get("c", "")
        hd = n.get("hd", "").replace("\u2009", " ").replace("HD", "").strip()
        if hd.isdigit():
            s["hd"] = int(hd)
        letter = n.get("bayer", "").strip() or n.get("flam", "").strip() or n.get("var", "").strip()
        if letter and s["con"]:
            s["desig_utf"] = letter + " " + s["con"]
    log(f"stars: {len(stars)} Hipparcos stars from d3-celestial stars.14.json "
        f"(HIP {hips[0]}..{hips[-1]}); {len(names)} star-name entries, {missing_names} without a star")

    # join the Bright Star Catalogue: by HD number first, else by position and magnitude
    bsc = parse_bsc()
    by_hd = {s["hd"]: s for s in stars if s["hd"]}
    grid = {}
    for s in stars:
        grid.setdefault((int(s["dec"] + 90), int(s["ra"] / 2)), []).append(s)
    joined_hd = joined_pos = unmatched = 0
    for b in bsc:
        target = by_hd.get(b["hd"]) if b["hd"] else None
        if target is not None and target["bsc"] is None:
            joined_hd += 1
        else:
            target = None
            best = None
            bv = unit_vector(b["ra"], b["dec"])
            for dd in (-1, 0, 1):
                for dr in (-1, 0, 1):
                    key = (int(b["dec"] + 90) + dd, (int(b["ra"] / 2) + dr) % 180)
                    for s in grid.get(key, []):
                        if s["bsc"] is not None or s["hd"] and b["hd"] and s["hd"] != b["hd"]:
                            continue
                        sv = unit_vector(s["ra"], s["dec"])
                        c = sum(x * y for x, y in zip(bv, sv))
                        sep = math.degrees(math.acos(max(-1.0, min(1.0, c)))) * 60
                        if sep < 3.0 and b["vmag"] is not None and abs(s["vmag"] - b["vmag"]) < 1.0:
                            score = sep + 2 * abs(s["vmag"] - b["vmag"])
                            if best is None or score < best[0]:
                                best = (score, s)
            if best is None:
                unmatched += 1
                continue
            target = best[1]
            joined_pos += 1
        target["bsc"] = b
        b["spectral"], b["lum"] = split_spectral(b["sptype"])
        if b["hd"] and not target["hd"]:
            target["hd"] = b["hd"]
        if b["sao"]:
            target["sao"] = b["sao"]
    log(f"stars: Bright Star Catalogue {len(bsc)} stellar entries: {joined_hd} joined by HD, "
        f"{joined_pos} by position (<3') and magnitude (<1 mag), {unmatched} not matched")
    named = [s for s in stars if s["name"]]
    log(f"stars: {len(named)} stars with a proper name; "
        f"{sum(1 for s in stars if s['hd'])} with an HD number; {sum(1 for s in stars if s['sao'])} with SAO")
    return stars


# ----------------------------------------------------------------------------- deep sky

KSTARS_CLASS = {  # KStars object type -> (subClass, objClass text)
    0: ("*", "Star"), 3: ("OC", "Open cluster"), 4: ("GC", "Globular cluster"),
    5: ("Neb", "Nebula"), 6: ("PN", "Planetary nebula"), 7: ("SNR", "Supernova remnant"),
    8: ("Gxy", "Galaxy"), 13: ("Ast", "Asterism"), 14: ("GxyCld", "Galaxy group"),
    15: ("DN", "Dark nebula"), 17: ("**", "Multiple star"),
}
# English names where OpenNGC's first common name is in another language
# (NGC 6705, M11, is listed first as "Amas de l'Ecu de Sobieski").
ENGLISH_NAMES = {"NGC 6705": "Wild Duck Cluster"}


def messier_names():
    """Messier number -> common name, from the authored table of names OpenNGC lacks."""
    return {int(r["messier"]): r["name"] for r in read_tsv(os.path.join(AUTHORED, "messier_names.tsv"))}

LIGHT_YEARS_PER_PARSEC = 3.26156


def dso_distances():
    """(catalogue letter, number) -> distance in thousands of light years, from the authored table."""
    rows = read_tsv(os.path.join(AUTHORED, "dso_distances.tsv"))
    return {(r["catalogue"], int(r["number"])): round(float(r["distance_pc"]) * LIGHT_YEARS_PER_PARSEC / 1000, 6)
            for r in rows}


DSO_DISTANCES = dso_distances()

MESSIER_CLASS = {  # authored refinements of the class of some Messier objects
    73: "Ast", 8: "HIIRgn", 16: "OC+Neb", 17: "HIIRgn", 20: "HIIRgn", 24: "MWSC", 42: "HIIRgn", 43: "HIIRgn",
}
CLASS_TEXT = {
    "Gxy": "Galaxy", "PN": "Planetary nebula", "Ast": "Asterism", "OC": "Open cluster",
    "OC+Neb": "Cluster with nebula", "GC": "Globular cluster", "SNR": "Supernova remnant",
    "GxyCld": "Galaxy group", "HIIRgn": "H II region", "MWSC": "Milky Way star cloud",
    "Neb": "Nebula", "*": "Star", "**": "Multiple star", "***": "Triple star", "DN": "Dark nebula",
}


def parse_designation(ident):
    """'NGC0224' / 'IC0434' / 'IC0715NW' -> (catalogue, number, suffix)."""
    m = re.match(r"^(NGC|IC)\s*0*(\d+)\s*([A-Za-z0-9 ]*)$", ident.strip())
    if not m:
        return None
    suffix = m.group(3).strip()
    return m.group(1), int(m.group(2)), (" " + suffix if " " in suffix or suffix[:1].isdigit() else suffix)


def build_dso(cons):
    db = sqlite3.connect(os.path.join(CACHE, "OpenNGC.kscat"))
    rows = db.execute("SELECT type, ra, dec, magnitude, name, long_name, catalog_identifier, "
                      "major_axis, minor_axis FROM cat ORDER BY catalog_identifier").fetchall()
    db.close()
    objects = []
    dropped = 0
    kept255 = []
    suffixed = []
    cald_desigs = set()
    for r in read_tsv(os.path.join(INPUTS, "caldwell.tsv")):
        m = re.match(r"^(NGC|IC) (\d+)", r["designation"])
        if m:
            cald_desigs.add("%s%04d" % (m.group(1), int(m.group(2))))
    for typ, ra, dec, mag, name, long_name, ident, maj, mnr in rows:
        if typ == 255:
            # duplicates, non-existent and unclassified entries are left out, except the
            # Messier objects and Caldwell targets among them (M73, NGC 2244, NGC 6885)
            is_m = any(re.match(r"^M\s*\d+$", t.strip()) for t in [name] + (long_name or "").split(","))
            if not is_m and ident not in cald_desigs:
                dropped += 1
                continue
            kept255.append(name)
        o = {"ra": ra, "dec": dec, "mag": mag, "maj": maj, "mnr": mnr,
             "sub": KSTARS_CLASS.get(typ, ("NF", ""))[0], "ngc": None, "ic": None, "messier": None,
             "caldwell": 0, "propername": None, "desig": None}
        alt = [t.strip() for t in (long_name or "").split(",") if t.strip()]
        p = parse_designation(ident)
        mnum = None
        for t in [name] + alt:
            mm = re.match(r"^M\s*(\d+)$", t)
            if mm:
                mnum = int(mm.group(1))
        if p is None:
            mm = re.match(r"^M\s*(\d+)$", ident)
            if not mm:
                sys.exit("build: unexpected OpenNGC identifier " + ident)
            o["desig"] = "M %d" % int(mm.group(1))
            o["uuid"] = 32000 + int(mm.group(1))
        else:
            cat, num, suf = p
            o["desig"] = "%s %d%s" % (cat, num, suf)
            if cat == "NGC":
                o["ngc"] = num
            else:
                o["ic"] = num
            if suf:
                suffixed.append(o)
            else:
                o["uuid"] = (10000 if cat == "NGC" else 20000) + num
        o["messier"] = mnum
        common = [t for t in alt if not re.match(
            r"^(M|NGC|IC|PGC|UGC|MCG|ESO|CGCG|Mrk|Cr|Mel|Tr|Sh2|LBN|LDN|vdB|Ced|Collinder|Melotte|Trumpler|"
            r"B|Barnard|RCW|Gum|Abell|PK|PN|ARP|Arp|VV|KUG|UGCA|IRAS|2MASX|Hickson|HCG|Stock|Berkeley|Be|"
            r"Haffner|King|Ruprecht|Basel|Bochum|Pismis|Lynga|Dolidze|vdBH|DG|GN|C)\s*[-+]?\d", t)]
        o["common"] = common
        if common:
            o["propername"] = common[0]
        if o["desig"] in ENGLISH_NAMES:
            o["propername"] = ENGLISH_NAMES[o["desig"]]
        objects.append(o)
    # suffixed designations: 30000 + rank in the sorted list of their designations
    suffixed.sort(key=lambda o: (0 if o["ngc"] is not None else 1, o["ngc"] or o["ic"], o["desig"]))
    for i, o in enumerate(suffixed):
        o["uuid"] = 30000 + i
    if len(suffixed) >= 1000:
        sys.exit("build: too many suffixed designations for the 30000 block")
    log(f"dso: OpenNGC {len(rows)} rows; {dropped} of KStars type 255 (duplicate, non-existent, "
        f"unknown) left out, kept {', '.join(kept255)}; {len(suffixed)} suffixed designations numbered 30000+")

    # Messier refinements and names
    messier = {}
    names = messier_names()
    for o in objects:
        if o["messier"]:
            if o["messier"] in messier:
                sys.exit("build: Messier %d twice" % o["messier"])
            messier[o["messier"]] = o
            o["sub"] = MESSIER_CLASS.get(o["messier"], o["sub"])
            o["propername"] = names.get(o["messier"], o["propername"])
    log(f"dso: {len(messier)} Messier objects found in OpenNGC (by name or cross-identifier); "
        f"{len(names)} common names from messier_names.tsv")

    # Caldwell
    cald = read_tsv(os.path.join(INPUTS, "caldwell.tsv"))
    by_desig = {o["desig"]: o for o in objects}
    extra = 0
    for r in cald:
        c = int(r["caldwell"])
        d = r["designation"]
        first = re.match(r"^(NGC|IC) (\d+)", d)
        target = None
        if r["pos_source"] == "OpenNGC" and first:
            target = by_desig.get("%s %s" % (first.group(1), first.group(2)))
            if c == 89:
                target = by_desig.get("NGC 6087")
            if c == 33:
                target = by_desig.get("NGC 6992")
        if target is None:
            ra = float(r["ra_hours"]) * 15
            dec = float(r["dec_deg"])
            target = {"ra": ra, "dec": dec, "mag": float(r["mag"]) if r["mag"] else None,
                      "maj": None, "mnr": None, "ngc": None, "ic": None, "messier": None,
                      "propername": None, "desig": d or "Caldwell %d" % c, "uuid": 33000 + c}
            sz = re.match(r"^([\d.]+)(?:\s*x\s*([\d.]+))?", r["size_arcmin"])
            if sz:
                target["maj"] = float(sz.group(1))
                target["mnr"] = float(sz.group(2)) if sz.group(2) else None
            objects.append(target)
            extra += 1
        target["caldwell"] = c
        target["sub"] = r["subclass"]
        if r["common_name"]:
            target["propername"] = r["common_name"]
        target["cald_con"] = r["constellation"]
    log(f"dso: {len(cald)} Caldwell objects; {extra} added from caldwell.tsv "
        f"(no single OpenNGC row: {', '.join('C' + r['caldwell'] for r in cald if r['pos_source'] != 'OpenNGC')})")

    objects.sort(key=lambda o: o["uuid"])
    uu = [o["uuid"] for o in objects]
    if len(set(uu)) != len(uu):
        sys.exit("build: duplicate DSO identifiers")
    if uu[0] < 10000 or uu[-1] > 99999:
        sys.exit("build: DSO identifier out of range")

    # constellation and texts
    mismatch = 0
    for o in objects:
        o["con"] = cons.find_half(o["ra"], o["dec"]) or ""
        if o.get("cald_con") and o["cald_con"] != o["con"]:
            mismatch += 1
            log(f"dso: note: C{o['caldwell']} constellation {o['cald_con']} in caldwell.tsv, "
                f"{o['con']} from the borders")
    log(f"dso: constellation of every object from d3-celestial's IAU borders; "
        f"{mismatch} Caldwell rows differ from the list")
    return objects


def dso_distance(o):
    """Thousands of light years for a Messier or Caldwell object the authored table knows, else None."""
    if o["messier"]:
        return DSO_DISTANCES.get(("M", o["messier"]))
    if o["caldwell"]:
        return DSO_DISTANCES.get(("C", o["caldwell"]))
    return None


def dso_row(o, cons):
    if o["messier"]:
        best = "M%d" % o["messier"]
    elif o["caldwell"]:
        best = "C%d" % o["caldwell"]
    else:
        best = o["desig"]
    rt, dt = ra_text(o["ra"]), dec_text(o["dec"])
    rar, decr = radians_from_texts(rt, dt)
    size = None
    if o["maj"]:
        size = "%g'" % round(o["maj"], 1) if not o["mnr"] else "%g' x %g'" % (round(o["maj"], 1), round(o["mnr"], 1))
    cls = CLASS_TEXT.get(o["sub"], "Object")
    con_name = cons.names.get(o["con"], "")
    parts = [cls]
    if con_name:
        parts[0] += " in " + con_name
    if o["desig"] != best:
        parts.append("catalogued as " + o["desig"])
    if o["mag"] is not None:
        parts.append("magnitude %.1f" % o["mag"])
    if size:
        parts.append("size " + size)
    longdesc = ", ".join(parts) + "."
    sizehint = 1 if (o["maj"] is None or o["maj"] < 2.0) else 0
    safe = o["propername"].replace("'", "") if o["propername"] else None
    return {
        "uuid": o["uuid"], "ngcID": o["ngc"], "icID": o["ic"], "messierID": o["messier"],
        "caldwellID": o["caldwell"], "bestname": best, "propername": o["propername"],
        "safepropername": safe, "designation": o["desig"], "subClass": o["sub"], "rating": 0,
        "datatype": 1, "RA_HHMMSS": rt, "DEC_DDMMSS": dt, "RA_Radians": rar, "DEC_Radians": decr,
        "visualMag": None if o["mag"] is None else round(o["mag"], 2), "longdesc": longdesc,
        "favorite": 0, "viewed": 0, "distanceKLY": dso_distance(o), "constellationAbbr": o["con"],
        "objClass": cls, "sizeMxM": size, "skyImageFile": None, "mediumGeneralImage": None,
        "sizehint": sizehint,
    }


# ----------------------------------------------------------------------------- catalogue

SCHEMA = """
CREATE TABLE catalogue_info (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE Constellations (id INTEGER PRIMARY KEY, uuid INTEGER UNIQUE NOT NULL, bestname TEXT,
  propername TEXT, abbreviation TEXT, RA_Radians REAL, DEC_Radians REAL, datatype INTEGER,
  fov REAL, skyImageFile TEXT, thumbnail TEXT, members TEXT, shortdesc TEXT, longdesc TEXT);
CREATE TABLE SimpleStarlikeObjects (uuid INTEGER PRIMARY KEY, bestname TEXT, propername TEXT,
  displayname TEXT, RA_Radians REAL, DEC_Radians REAL, datatype INTEGER, hdnum INTEGER, hip INTEGER,
  visualMag REAL, constellation TEXT, constellationAbbr TEXT, shortdesc TEXT, longdesc TEXT);
CREATE TABLE DSO (uuid INTEGER PRIMARY KEY, ngcID INTEGER, icID INTEGER, messierID INTEGER,
  caldwellID INTEGER NOT NULL DEFAULT 0, bestname TEXT, propername TEXT, safepropername TEXT,
  designation TEXT, subClass TEXT, rating INTEGER, datatype INTEGER, RA_HHMMSS TEXT,
  DEC_DDMMSS TEXT, RA_Radians REAL, DEC_Radians REAL, visualMag REAL, longdesc TEXT,
  favorite INTEGER, viewed INTEGER, distanceKLY REAL, constellationAbbr TEXT, objClass TEXT,
  sizeMxM TEXT, skyImageFile TEXT, mediumGeneralImage TEXT, sizehint INTEGER);
CREATE INDEX DSO_ngcID ON DSO(ngcID);
CREATE INDEX DSO_icID ON DSO(icID);
CREATE INDEX DSO_messierID ON DSO(messierID);
CREATE INDEX DSO_caldwellID ON DSO(caldwellID);
CREATE TABLE ICStars (uuid INTEGER PRIMARY KEY, sao INTEGER, hdnum INTEGER, hip INTEGER,
  propername TEXT, RA_Radians REAL, DEC_Radians REAL);
CREATE INDEX ICStars_sao ON ICStars(sao);
CREATE INDEX ICStars_hdnum ON ICStars(hdnum);
CREATE INDEX ICStars_hip ON ICStars(hip);
CREATE TABLE MeteorShowers (uuid INTEGER PRIMARY KEY, bestname TEXT, propername TEXT,
  displayname TEXT, datatype INTEGER, RA_Radians REAL, DEC_Radians REAL, iau_no INTEGER,
  peakDate TEXT, start TEXT, "end" TEXT, zenithHourlyRates, v_kms REAL, source TEXT,
  constellation TEXT, constellationAbbr TEXT, longdesc TEXT);
CREATE TABLE PlanetsAndMoons (ordering INTEGER, uuid INTEGER PRIMARY KEY, parent TEXT,
  searchname TEXT, datatype INTEGER, displayname TEXT, bestname TEXT, propername TEXT,
  albedo TEXT, gravity_earth_rel TEXT, gravity_ms2 TEXT, mass_earth_rel TEXT, rotational_period TEXT, year TEXT,
  day TEXT, diameter_miles TEXT, inclination TEXT, spectral_class TEXT, distance_ave_au TEXT,
  surface_temp TEXT, longdesc TEXT, image TEXT);
CREATE TABLE DSOOtherNames (uuid INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE SurfaceFeatures (name TEXT, englishName TEXT, type INTEGER, subtype INTEGER,
  parentObjectID INTEGER, latitude REAL, longitude REAL, size REAL, masterScale REAL);
CREATE TABLE "attributed objects" (uuid INTEGER UNIQUE, favorite INTEGER, viewed INTEGER,
  locked INTEGER, bestname TEXT, subClass TEXT, propername TEXT, datatype INTEGER,
  description TEXT, comboname TEXT, shortdesc TEXT, RA_Radians REAL, DEC_Radians REAL);
"""


# Indexes of the find-by-name search: the name compared in upper case without blanks, only for rows
# that have the name. The search's WHERE clause spells exactly these expressions (with "IS NOT NULL"),
# or SQLite cannot use them. ICStars' name is its SAO number, found through ICStars_sao.
NAME_KEYS = [("Constellations", "bestname"), ("Constellations", "propername"),
             ("DSO", "bestname"), ("DSO", "propername"),
             ("SimpleStarlikeObjects", "bestname"), ("SimpleStarlikeObjects", "propername"),
             ("MeteorShowers", "bestname"), ("MeteorShowers", "propername"),
             ("ICStars", "propername")]


def create_name_keys(db):
    for table, column in NAME_KEYS:
        db.execute("CREATE INDEX %s_%s_key ON %s(upper(replace(%s, ' ', ''))) WHERE %s IS NOT NULL"
                   % (table, column, table, column, column))


# The further common names of the deep-sky objects: every common name OpenNGC gives an object
# besides the one in its propername ("Orion Nebula" of M42, whose first is "Great Orion Nebula";
# OpenNGC's own where the authored or Caldwell table names the object). The find-by-name search
# asks this table when nothing else answers, so a name that already finds an object (another's
# name, a planet's) or that two objects share is left out: the search gives one answer.
def dso_other_names(objects):
    """(uuid, name) of each further common name of the objects, before the uniqueness check."""
    names = []
    for o in objects:
        for name in o.get("common", []):
            # "UGC A 366" is a designation that OpenNGC writes with blanks, not a common name
            if re.match(r"^UGC\s*A\s*\d", name):
                continue
            if name != o["propername"] and (o["uuid"], name) not in names:
                names.append((o["uuid"], name))
    return names


def fill_dso_other_names(db, candidates):
    key = "upper(replace(%s, ' ', ''))"
    taken = {}
    for table, column in NAME_KEYS + [("PlanetsAndMoons", "bestname")]:
        for k, u in db.execute("SELECT %s, uuid FROM %s WHERE %s IS NOT NULL" % (key % column, table, column)):
            taken.setdefault(k, set()).add(u)
    keyed = [(u, n, db.execute("SELECT " + key % "?", (n,)).fetchone()[0]) for u, n in candidates]
    owners = {}
    for u, _, k in keyed:
        owners.setdefault(k, set()).add(u)
    kept, shadowed, shared = [], [], []
    for u, n, k in keyed:
        if k in taken:
            if taken[k] != {u}:
                shadowed.append(n)
        elif len(owners[k]) > 1:
            shared.append(n)
        else:
            kept.append((u, n))
    for u, n in sorted(kept):
        insert(db, "DSOOtherNames", {"uuid": u, "name": n})
    db.execute("CREATE INDEX DSOOtherNames_name_key ON DSOOtherNames(%s)" % (key % "name"))
    log(f"catalogue: DSOOtherNames: {len(kept)} further common names of {len({u for u, _ in kept})} objects; "
        f"left out {len(shadowed)} that name another object ({', '.join(sorted(set(shadowed)))}) and "
        f"{len(shared)} that several objects share ({', '.join(sorted(set(shared)))})")
    messier = db.execute("SELECT DSO.messierID, DSOOtherNames.name FROM DSOOtherNames JOIN DSO USING (uuid) "
                         "WHERE DSO.messierID IS NOT NULL ORDER BY DSO.messierID, DSOOtherNames.name").fetchall()
    log("catalogue: further names of Messier objects: " + "; ".join("M%d %s" % r for r in messier))


def insert(db, table, row):
    cols = ", ".join('"%s"' % k for k in row)
    marks = ", ".join("?" for _ in row)
    db.execute('INSERT INTO "%s" (%s) VALUES (%s)' % (table, cols, marks), list(row.values()))


# The Moon's named surface features: craters (type 1), maria, oceanus, lacus, sinus and paludes (type 7,
# subtype 1 to 5 in that order, with English names) from the USGS Gazetteer of Planetary Nomenclature
# (approved names only; lettered satellite craters such as "Abbe H" and the other landforms are left
# out), and spacecraft landing sites (type 2). Longitude east positive, latitude planetographic, size the
# diameter in km (0 for a landing site); masterScale weighs a feature's size for the labels (1 for all).
MOON_ID = 101
WATER_KINDS = ["Mare", "Oceanus", "Lacus", "Sinus", "Palus"]
LANDFORMS = WATER_KINDS + ["Mons", "Montes", "Vallis", "Valles", "Rima", "Rimae", "Dorsum", "Dorsa",
                           "Catena", "Catenae", "Rupes", "Promontorium", "Planitia", "Statio"]


def surface_feature_rows():
    english = {r["name"]: r["englishName"] for r in read_tsv(os.path.join(AUTHORED, "lunar_water_names.tsv"))}
    rows = []
    for f in read_tsv(os.path.join(INPUTS, "moon_features.tsv")):
        name = f["name"]
        if f["approval_status"] != "Approved":
            continue
        first = name.split(" ")[0]
        row = {"name": name, "englishName": None, "type": 1, "subtype": 0, "parentObjectID": MOON_ID,
               "latitude": float(f["lat_deg"]), "longitude": float(f["lon_deg_east"]),
               "size": float(f["diameter_km"]), "masterScale": 1.0}
        if first in WATER_KINDS:
            if name not in english:
                sys.exit("build: no English name for the lunar feature %s" % name)
            row.update(type=7, subtype=WATER_KINDS.index(first) + 1, englishName=english[name])
        elif first in LANDFORMS or re.search(r" [A-Z]$", name):
            continue
        rows.append(row)
    for site in read_tsv(os.path.join(AUTHORED, "lunar_landing_sites.tsv")):
        rows.append({"name": site["name"], "englishName": site["name"], "type": 2, "subtype": 0,
                     "parentObjectID": MOON_ID, "latitude": float(site["lat_deg"]),
                     "longitude": float(site["lon_deg_east"]), "size": 0.0, "masterScale": 1.0})
    return rows


def fill_surface_features(db):
    rows = surface_feature_rows()
    for r in rows:
        insert(db, "SurfaceFeatures", r)
    counts = {t: sum(1 for r in rows if r["type"] == t) for t in (1, 7, 2)}
    log(f"catalogue: SurfaceFeatures: {len(rows)} rows ({counts[1]} craters, {counts[7]} maria, lakes, "
        f"bays and marshes, {counts[2]} landing sites)")


def fill_planets_and_moons(db):
    pm = read_tsv(os.path.join(AUTHORED, "planets_and_moons.tsv"))
    for p in pm:
        row = {k: (v if v != "" else None) for k, v in p.items()}
        row["ordering"] = int(row["ordering"]); row["uuid"] = int(row["uuid"])
        row["datatype"] = int(row["datatype"]); row["bestname"] = row["displayname"]
        row["propername"] = None
        if row["image"] and not os.path.exists(os.path.join(ROOT, "resources", row["image"])):
            sys.exit("build: no picture resources/" + row["image"])
        insert(db, "PlanetsAndMoons", row)
    log(f"catalogue: PlanetsAndMoons: {len(pm)} rows")


def update_table(path, table, fill):
    """Rebuilds one table of an existing catalogue in place (needs no download cache), with the
    catalogue's version and sources."""
    db = sqlite3.connect(path)
    db.execute("DROP TABLE IF EXISTS " + table)
    db.execute([x for x in SCHEMA.split(";") if "CREATE TABLE %s " % table in x][0])
    fill(db)
    db.execute("UPDATE catalogue_info SET value=? WHERE key='version'", (str(CATALOGUE_VERSION),))
    db.execute("UPDATE catalogue_info SET value=? WHERE key='sources'", (CATALOGUE_SOURCES,))
    db.execute("PRAGMA user_version=%d" % CATALOGUE_VERSION)
    db.commit()
    db.execute("VACUUM")
    db.close()


MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"]
MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


class FigureTexts:
    """The texts of the constellation and asterism rows, made from the data the build holds."""

    def __init__(self, cons, stars, dso):
        self.cons = cons
        self.stars = {}         # constellation key ("Ori", "SerCp") -> stars brightest first
        for st in stars:
            if st["vmag"] is None or st["vmag"] > 6.0:
                continue
            key = st["con"] or cons.find(st["ra"], st["dec"])
            if key == "Ser":
                key = cons.find_half(st["ra"], st["dec"])
            self.stars.setdefault(key, []).append(st)
        for v in self.stars.values():
            v.sort(key=lambda st: (st["vmag"], st["hip"]))
        self.messier, self.caldwell = {}, {}
        for abbr, m, c in dso:
            if m:
                self.messier.setdefault(abbr, []).append(int(m))
            if c:
                self.caldwell.setdefault(abbr, []).append(int(c))
        self.by_hip = {st["hip"]: st for st in stars}

    @staticmethod
    def key(e):
        if e["abbr"] != "Ser":
            return e["abbr"]
        return "SerCp" if e["name"].endswith("Caput") else "SerCd"

    @staticmethod
    def star_text(st):
        name = st["desig_utf"] or "HIP %d" % st["hip"]
        if st["name"]:
            name = "%s (%s" % (st["name"], name)
            return "%s, magnitude %.2f)" % (name, st["vmag"])
        return "%s (magnitude %.2f)" % (name, st["vmag"])

    @staticmethod
    def listing(items):
        items = list(items)
        return items[0] if len(items) == 1 else ", ".join(items[:-1]) + " and " + items[-1]

    @staticmethod
    def evening_month(ra_deg):
        """When the point crosses the meridian at about 21:00 local mean time: local sidereal time
        at 21:00 on day d of the year (0 = 1 January) is about 3.66 h + 0.0657 h x d."""
        day = ((ra_deg / 15.0 - 3.66) % 24.0) / 0.06571
        month = 0
        while month < 11 and day >= MONTH_DAYS[month]:
            day -= MONTH_DAYS[month]
            month += 1
        part = "early" if day < 10 else "mid" if day < 20 else "late"
        return "%s %s" % (part, MONTH_NAMES[month])

    @staticmethod
    def sky_place(ra_deg, dec_deg):
        if dec_deg > 20:
            where = "from the northern hemisphere"
        elif dec_deg < -20:
            where = "from the southern hemisphere"
        else:
            where = "from both hemispheres"
        text = ("It stands highest in the evening sky (at about nine o'clock local time) in %s, "
                "and is best seen %s" % (FigureTexts.evening_month(ra_deg), where))
        if abs(dec_deg) >= 10:
            limit = 90 - abs(dec_deg)
            text += "; its centre never rises %s of latitude %d° %s" % (
                "south" if dec_deg > 0 else "north", round(limit), "S" if dec_deg > 0 else "N")
        return text + "."

    def meaning(self, e, meanings):
        if e["abbr"] == "Ser" and e["name"] != "Serpens":
            return "the Serpent's " + ("Head" if e["name"].endswith("Caput") else "Tail")
        if e["abbr"] not in meanings:
            sys.exit("build: no meaning for constellation %s" % e["abbr"])
        return meanings[e["abbr"]]

    def constellation(self, e, meanings):
        key = self.key(e)
        parts = ["%s (%s) lies around right ascension %dh %02dm, declination %+d°." % (
            e["name"], self.meaning(e, meanings), int(e["ra"] / 15), int(round(e["ra"] * 4)) % 60,
            round(e["dec"]))]
        bright = self.stars.get(key, [])[:3]
        if bright:
            parts.append("Its brightest stars are %s." % self.listing(self.star_text(st) for st in bright)
                         if len(bright) > 1 else "Its brightest star is %s." % self.star_text(bright[0]))
        parts.append(self.sky_place(e["ra"], e["dec"]))
        objects = ["M%d" % m for m in sorted(self.messier.get(key, []))]
        objects += ["C%d" % c for c in sorted(self.caldwell.get(key, []))]
        if objects:
            parts.append("Messier and Caldwell objects within its borders: %s." % self.listing(objects))
        else:
            parts.append("No Messier or Caldwell object lies within its borders.")
        return " ".join(parts)

    def member_constellations(self, hips):
        out = []
        for h in hips:
            st = self.by_hip[h]
            key = st["con"] or self.cons.find(st["ra"], st["dec"])
            if key == "Ser":
                key = self.cons.find_half(st["ra"], st["dec"])
            name = self.cons.names[key]
            if name not in out:
                out.append(name)
        return out

    def location(self, hips):
        return self.listing(self.member_constellations(hips))

    def asterism(self, name, hips, ra, dec):
        members = sorted({self.by_hip[h]["hip"]: self.by_hip[h] for h in hips}.values(),
                         key=lambda st: (st["vmag"], st["hip"]))
        parts = ["%s%s is a pattern of %d stars %s, not one of the 88 constellations." % (
            "" if "'s " in name else "The ", name, len(members),
            ("in " if len(self.member_constellations(hips)) == 1 else "across ") + self.location(hips))]
        parts.append("Its brightest stars are %s." % self.listing(self.star_text(st) for st in members[:3]))
        parts.append(self.sky_place(ra, dec))
        return " ".join(parts)


def fill_constellations(db, cons, stars, dso):
    """The Constellations table: the 89 constellation rows (Serpens in two), then the asterisms,
    each with "shortdesc" (a constellation's meaning, an asterism's location) and "longdesc" (a
    description made from the data: brightest stars, the month and hemisphere it is best seen
    from, its Messier and Caldwell objects). dso: (constellation abbreviation, Messier number,
    Caldwell number) of the deep-sky objects."""
    by_hip = {s["hip"]: s for s in stars}
    meanings = {m["abbr"]: m["meaning"] for m in read_tsv(os.path.join(AUTHORED, "constellation_meanings.tsv"))}
    texts = FigureTexts(cons, stars, dso)
    # 89 rows (Serpens Caput and Cauda apart), ids 0..88 in d3-celestial order
    for i, e in enumerate(cons.entries):
        fov = round(min(120.0, max(10.0, 2.2 * cons.extent_deg(e["abbr"], e["ra"], e["dec"]))), 1)
        insert(db, "Constellations", {
            "id": i, "uuid": 9700 + i, "bestname": e["name"], "propername": e["genitive"],
            "abbreviation": e["abbr"], "RA_Radians": e["ra"] / DEG, "DEC_Radians": e["dec"] / DEG,
            "datatype": 6, "fov": fov, "skyImageFile": None, "thumbnail": None, "members": None,
            "shortdesc": texts.meaning(e, meanings), "longdesc": texts.constellation(e, meanings)})
    # asterisms
    asterisms = read_tsv(os.path.join(AUTHORED, "asterisms.tsv"))
    for a in asterisms:
        hips = [int(h) for h in a["hip"].split()]
        checks = a["check"].split(",")
        if len(checks) != len(hips):
            sys.exit("build: asterism %s: check list length" % a["name"])
        vec = [0.0, 0.0, 0.0]
        for h, want in zip(hips, checks):
            s = by_hip.get(h)
            if s is None or re.sub(r"^(\S)\d", r"\1", s["desig_utf"]) != want:
                sys.exit("build: asterism %s: HIP %d is %r, expected %r"
                         % (a["name"], h, s and s["desig_utf"], want))
        for h in dict.fromkeys(hips):
            v = unit_vector(by_hip[h]["ra"], by_hip[h]["dec"])
            vec = [x + y for x, y in zip(vec, v)]
        n = math.sqrt(sum(x * x for x in vec))
        ra = math.degrees(math.atan2(vec[1], vec[0])) % 360
        dec = math.degrees(math.asin(vec[2] / n))
        c = unit_vector(ra, dec)
        ext = max(math.degrees(math.acos(max(-1, min(1, sum(x * y for x, y in zip(c, unit_vector(by_hip[h]["ra"], by_hip[h]["dec"])))))))
                  for h in hips)
        aid = int(a["id"])
        insert(db, "Constellations", {
            "id": aid, "uuid": 9700 + aid, "bestname": a["name"], "propername": None,
            "abbreviation": None, "RA_Radians": ra / DEG, "DEC_Radians": dec / DEG, "datatype": 7,
            "fov": round(min(120.0, max(5.0, 2.5 * ext)), 1), "skyImageFile": None,
            "thumbnail": None, "members": " ".join(str(by_hip[h]["uuid"]) for h in hips),
            "shortdesc": texts.location(hips), "longdesc": texts.asterism(a["name"], hips, ra, dec)})
    log(f"catalogue: Constellations: {len(cons.entries)} constellation rows "
        f"({len(set(e['abbr'] for e in cons.entries))} constellations, Serpens in two), "
        f"{len(asterisms)} asterisms")



def build_catalogue(path, cons, stars, dso_rows, dso_names):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=4096")
    db.executescript(SCHEMA)
    fill_constellations(db, cons, stars, [(r["constellationAbbr"], r["messierID"], r["caldwellID"])
                                          for r in dso_rows])

    # named stars
    named = 0
    for s in stars:
        if not s["name"]:
            continue
        con = cons.names.get(s["con"], "")
        desig = s["desig_utf"] or "HIP %d" % s["hip"]
        insert(db, "SimpleStarlikeObjects", {
            "uuid": s["uuid"], "bestname": s["name"], "propername": desig, "displayname": s["name"],
            "RA_Radians": s["ra"] / DEG, "DEC_Radians": s["dec"] / DEG, "datatype": 3,
            "hdnum": s["hd"] or None, "hip": s["hip"], "visualMag": s["vmag"], "constellation": con,
            "constellationAbbr": s["con"],
            "shortdesc": "Star, magnitude %.2f" % s["vmag"],
            "longdesc": "%s (%s, HIP %d) is a star of magnitude %.2f in %s." % (
                s["name"], desig, s["hip"], s["vmag"], con or "the sky")})
        named += 1
    log(f"catalogue: SimpleStarlikeObjects: {named} named stars")

    # catalogue stars: every star of the star file (HIP, and HD/SAO where known)
    for s in stars:
        insert(db, "ICStars", {"uuid": s["uuid"], "sao": s["sao"] or None, "hdnum": s["hd"] or None,
                               "hip": s["hip"], "propername": s["name"] or None,
                               "RA_Radians": s["ra"] / DEG, "DEC_Radians": s["dec"] / DEG})
    log(f"catalogue: ICStars: {len(stars)} rows")

    for r in dso_rows:
        insert(db, "DSO", r)
    log(f"catalogue: DSO: {len(dso_rows)} rows ({sum(1 for r in dso_rows if r['messierID'])} Messier, "
        f"{sum(1 for r in dso_rows if r['caldwellID'])} Caldwell, "
        f"{sum(1 for r in dso_rows if r['ngcID'] is not None)} NGC, {sum(1 for r in dso_rows if r['icID'] is not None)} IC)")

    fill_meteor_showers(db, cons.names)

    fill_planets_and_moons(db)
    fill_surface_features(db)

    create_name_keys(db)
    log(f"catalogue: {len(NAME_KEYS)} name-key indexes for the find-by-name search")
    fill_dso_other_names(db, dso_names)

    info = {"version": str(CATALOGUE_VERSION), "format": "Orvane built-in catalogue",
            "star_order": "Hipparcos number ascending; star uuid = 100000 + index",
            "sources": CATALOGUE_SOURCES}
    for k in sorted(info):
        insert(db, "catalogue_info", {"key": k, "value": info[k]})
    db.execute("PRAGMA user_version=%d" % CATALOGUE_VERSION)
    db.commit()
    db.execute("VACUUM")
    db.close()


# ----------------------------------------------------------------------------- label lists and plists

def write_label_list(path, records):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("5 1\n")
        for i, (ra, dec, size, scale, colour, name) in enumerate(records, 1):
            if len(name) > 23 or "\n" in name:
                sys.exit("build: label name too long: " + name)
            f.write("%d %s %.4f %g %.2f %d %s\n" % (i, label_ra(ra), dec, size, scale, colour, name))


# Names that d3-celestial gives to more than one star (components, neighbours, old
# variants), and the star that keeps each on the sky: the one the IAU Catalog of Star
# Names gives the name to (by Hipparcos number). A name the IAU has not adopted goes to
# the brightest of its stars.
IAU_NAME_OWNERS = {
    "Alnair": 109268,         # alpha Gru, not zeta Cen
    "Angetenar": 13288,       # tau2 Eri
    "Atik": 17448,            # omicron Per
    "Beemim": 20535,          # upsilon3 Eri
    "Castula": 4422,          # upsilon2 Cas
    "Fawaris": 97165,         # delta Cyg
    "Markab": 113963,         # alpha Peg
    "Markeb": 45941,          # kappa Vel
    "Menkar": 14135,          # alpha Cet
    "Muscida": 41704,         # omicron UMa
    "Nembus": 7607,           # 51 And
    "Propus": 29655,          # eta Gem
    "Tarazed": 97278,         # gamma Aql
    "Terebellum": 98066,      # omega Sgr
    "Ukdah": 47431,           # iota Hya
    "Zubenelgenubi": 72622,   # alpha2 Lib
}


def unique_star_names(stars, owners=None):
    """{hip: name} with every name on one star only: the IAU's star (owners), else the
    brightest (then the lowest Hipparcos number). Stops when an owner listed for a name
    is not among the stars carrying it, so a changed input cannot move a name silently."""
    owners = IAU_NAME_OWNERS if owners is None else owners
    by_name = {}
    for s in stars:
        if s["name"]:
            by_name.setdefault(s["name"], []).append(s)
    kept = {}
    for name, carriers in by_name.items():
        if len(carriers) == 1:
            kept[carriers[0]["hip"]] = name
            continue
        if name in owners:
            owner = [s for s in carriers if s["hip"] == owners[name]]
            if not owner:
                sys.exit(f"build: the IAU's star for {name!r} (HIP {owners[name]}) does not carry the name; "
                         f"carriers: {sorted(s['hip'] for s in carriers)}")
            keep = owner[0]
            why = "the IAU's star"
        else:
            keep = min(carriers, key=lambda s: (s["vmag"], s["hip"]))
            why = "the brightest"
        kept[keep["hip"]] = name
        log(f"labels: star name {name!r} on HIP {keep['hip']} ({why}), not on HIP "
            + ", ".join(str(s["hip"]) for s in sorted(carriers, key=lambda s: s["hip"]) if s is not keep))
    return kept


def build_labels(out, cons, stars):
    recs = []
    names = unique_star_names(stars)
    for s in stars:
        if s["hip"] in names:
            if len(s["name"].encode("utf-8")) > 23:
                log(f"labels: star name {s['name']!r} longer than 23 bytes, left out of starnames.dat")
                continue
            recs.append((s["ra"], s["dec"], 0, 1.0, 16777215, s["name"]))
    if len({r[5] for r in recs}) != len(recs):
        sys.exit("build: a star name is in starnames.dat twice")
    write_label_list(os.path.join(out, "starnames.dat"), recs)
    ordinary, zodiac = [], []
    for e in cons.entries:
        rec = (e["ra"], e["dec"], 0, 1.0, 16777215, e["name"].upper())
        (zodiac if e["abbr"] in ZODIAC else ordinary).append(rec)
    write_label_list(os.path.join(out, "constellation_names.dat"), ordinary)
    write_label_list(os.path.join(out, "constellation_names.zodiacal.dat"), zodiac)
    log(f"labels: starnames.dat {len(recs)}, constellation_names.dat {len(ordinary)}, "
        f"constellation_names.zodiacal.dat {len(zodiac)}")


def write_plist(path, obj):
    with open(path, "wb") as f:
        plistlib.dump(obj, f, fmt=plistlib.FMT_XML, sort_keys=True)


def catalogue_list(rows, key, cons):
    out = []
    for r in sorted((r for r in rows if r[key]), key=lambda r: r[key]):
        d = {"catnum": r[key], "uuid": r["uuid"], "datatype": 1, "bestname": r["bestname"],
             "name": r["bestname"], "ra": r["RA_Radians"], "dec": r["DEC_Radians"],
             "RA_Radians": r["RA_Radians"], "DEC_Radians": r["DEC_Radians"],
             "subClass": r["subClass"], "objClass": r["objClass"], "shortdesc": r["objClass"],
             "constellationAbbr": r["constellationAbbr"],
             "constellation": cons.names.get(r["constellationAbbr"], ""),
             "designation": r["designation"], "longdesc": r["longdesc"]}
        for k in ("propername", "sizeMxM"):
            if r[k]:
                d[k] = r[k]
        if r["visualMag"] is not None:
            d["visualMag"] = r["visualMag"]
        out.append(d)
    return out


def update_dso_names(out):
    """Gives the catalogue's Messier rows and messier.plist the names of the authored table, in
    place (needs no download cache); the full build gives the same names through build_dso."""
    names = messier_names()
    path = os.path.join(out, "OV_CONSOLIDATED_DATA.sql")
    db = sqlite3.connect(path)
    for number, name in sorted(names.items()):
        if db.execute("UPDATE DSO SET propername=?, safepropername=? WHERE messierID=?",
                      (name, name.replace("'", ""), number)).rowcount != 1:
            sys.exit("build: no single DSO row of M%d in the catalogue" % number)
    db.commit()
    db.execute("VACUUM")
    db.close()
    plist = os.path.join(out, "messier.plist")
    with open(plist, "rb") as f:
        rows = plistlib.load(f)
    for r in rows:
        if r["catnum"] in names:
            r["propername"] = names[r["catnum"]]
    write_plist(plist, rows)
    log(f"dso names: {len(names)} Messier names written to the catalogue and messier.plist")


def build_plists(out, cons, stars, dso_rows):
    messier = catalogue_list(dso_rows, "messierID", cons)
    caldwell = catalogue_list(dso_rows, "caldwellID", cons)
    write_plist(os.path.join(out, "messier.plist"), messier)
    write_plist(os.path.join(out, "caldwell.plist"), caldwell)
    by_hip = {s["hip"]: s for s in stars}
    others = []
    for o in read_tsv(os.path.join(AUTHORED, "other_objects.tsv")):
        ra, dec = hms_to_deg(o["ra_hms"]), dms_to_deg(o["dec_dms"])
        d = {"id": int(o["id"]), "datatype": int(o["datatype"]), "bestname": o["name"],
             "name": o["name"], "displayname": o["name"], "shortdesc": o["kind"],
             "description": o["text"], "longdesc": o["text"],
             "ra": ra / DEG, "dec": dec / DEG, "RA_Radians": ra / DEG, "DEC_Radians": dec / DEG,
             "constellationAbbr": cons.find(ra, dec) or ""}
        if o["hip"]:
            s = by_hip.get(int(o["hip"]))
            if s is None:
                sys.exit("build: other object %s: no HIP %s" % (o["name"], o["hip"]))
            d["staruuid"] = s["uuid"]
        others.append(d)
    write_plist(os.path.join(out, "othercoolobjects.plist"), others)
    colours = {  # displaytype, glyph file, point colour
        "Gxy": ("Galaxy", "glyph_galaxy.png", (1.0, 0.55, 0.55)),
        "PN": ("Planetary Nebula", "glyph_planetary.png", (0.45, 1.0, 0.75)),
        "Ast": ("Asterism", "glyph_asterism.png", (0.85, 0.85, 0.85)),
        "OC": ("Open Cluster", "glyph_opencluster.png", (1.0, 1.0, 0.5)),
        "OC+Neb": ("Cluster with Nebula", "glyph_clusternebula.png", (0.75, 1.0, 0.6)),
        "GC": ("Globular Cluster", "glyph_globular.png", (1.0, 0.8, 0.4)),
        "SNR": ("Supernova Remnant", "glyph_snr.png", (0.6, 0.8, 1.0)),
        "GxyCld": ("Galaxy Group", "glyph_galaxy.png", (1.0, 0.6, 0.8)),
        "HIIRgn": ("H II Region", "glyph_nebula.png", (1.0, 0.5, 0.7)),
        "MWSC": ("Milky Way Star Cloud", "glyph_starcloud.png", (0.9, 0.9, 1.0)),
        "Neb": ("Nebula", "glyph_nebula.png", (0.5, 1.0, 0.5)),
        "*": ("Star", "glyph_star.png", (1.0, 1.0, 1.0)),
        "**": ("Double Star", "glyph_star.png", (1.0, 1.0, 1.0)),
        "***": ("Triple Star", "glyph_star.png", (1.0, 1.0, 1.0)),
        "DN": ("Dark Nebula", "glyph_darknebula.png", (0.6, 0.6, 0.6)),
        "NF": ("Not Found", "glyph_unknown.png", (0.5, 0.5, 0.5)),
    }
    cfg = {k: {"displaytype": v[0], "filename": v[1], "pointred": v[2][0], "pointgreen": v[2][1],
               "pointblue": v[2][2]} for k, v in colours.items()}
    write_plist(os.path.join(out, "dso_config.plist"), cfg)
    search = {"M": ("DSO", "messierID"), "C": ("DSO", "caldwellID"), "NGC": ("DSO", "ngcID"),
              "IC": ("DSO", "icID"), "HD": ("ICStars", "hdnum"), "SAO": ("ICStars", "sao"),
              "HIP": ("ICStars", "hip")}
    write_plist(os.path.join(out, "searchByName.plist"),
                {k: {"table": t, "column": c} for k, (t, c) in search.items()})
    log(f"plists: messier {len(messier)}, caldwell {len(caldwell)}, othercoolobjects {len(others)}, "
        f"dso_config {len(cfg)} classes, searchByName {len(search)} prefixes")
    if len(messier) != 110 or len(caldwell) != 109:
        sys.exit("build: Messier/Caldwell counts wrong")


# ----------------------------------------------------------------------------- constellation files

def build_constellation_files(out, cons, stars):
    """Stick figures, borders, hit zones, asterism figures and the artwork table of the figure
    plates (tools/constellation_files.py); the plates themselves are drawn by
    tools/make_figure_plates.cpp from tools/.cache/plates.tsv."""
    out = os.path.join(out, "constellations")
    os.makedirs(out, exist_ok=True)
    lines = json.load(open(os.path.join(D3, "constellations.lines.json"), encoding="utf-8"))
    figures = constellation_files.build_outlines(lines, stars, cons, log)
    constellation_files.write_outlines(os.path.join(out, "constellation_outlines.bin"), figures)
    vertices = constellation_files.build_borders(out, D3, to_b1875, log)
    zones = constellation_files.build_hit_zones(out, cons, vertices, log)
    by_hip = {s["hip"]: s for s in stars}
    constellation_files.build_asterisms(out, read_tsv(os.path.join(AUTHORED, "asterisms.tsv")), by_hip, log)
    table = constellation_files.build_plate_specs(os.path.join(CACHE, "plates.tsv"), figures, zones, log)
    constellation_files.write_artwork_table(out, table)

def build_whatsup(out, cons, stars):
    """The What's Up chart's tables (tools/whatsup_tables.py) from the same snapped figures."""
    out = os.path.join(out, "whatsup")
    os.makedirs(out, exist_ok=True)
    lines = json.load(open(os.path.join(D3, "constellations.lines.json"), encoding="utf-8"))
    figures = constellation_files.build_outlines(lines, stars, cons, log)
    whatsup_tables.build(out, cons, figures, log)

# ----------------------------------------------------------------------------- comet, meteor showers, trace

# JPL orbit solutions (J2000 ecliptic): the parabolic comets the sky can show. Entry 1 is shown.
# Each row: name, T (JD), q (AU), argument of perihelion, node, inclination (degrees), and the
# same solution's total-magnitude parameters M1 and K1 (m = M1 + 5 log10 delta + K1 log10 r).
# C/2020 F3: solution JPL#30; C/2023 A3: solution JPL#90.
COMETS = [
    ("C/2020 F3 (NEOWISE)", 2459034.17890, 0.294651, 37.27866, 61.01043, 128.93750, 12.1, 12.25),
    ("C/2023 A3 (Tsuchinshan\u2013ATLAS)", 2460581.23798, 0.391450, 308.48893, 21.55904, 139.11387, 8.9, 5.0),
]

# The showers of meteorshowers.plist, by IAU code, in calendar order (at most 10 are read).
SHOWN_SHOWERS = ["QUA", "LYR", "ETA", "SDA", "PER", "ORI", "STA", "LEO", "GEM", "URS"]
SHOWER_YEAR = 2025          # the calendar the peaks come from

# The traced payload (2018-017A): JPL's two-body elements, J2000 ecliptic, epoch JD 2458190.5.
TRACE_ELEMENTS = {"e": 0.2560214, "q": 0.9860632, "i": 1.0785485, "node": 317.1871226,
                  "peri": 177.4087595, "tp": 2458153.5312067}
TRACE_FIRST = (2018, 2, 8)
TRACE_LAST = (2035, 12, 31)
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
GAUSS_K = 0.01720209895
OBLIQUITY_J2000 = 23.4392911


def build_comets(out):
    entries = [{"name": n, "epochJD_t": t, "perihelionDistance_\U0001D45E": q,
                "argOfPerihelion_\U0001D6DA": w, "LLAN_\u03A9": node, "inclination_i": i,
                "M1": m1, "K1": k1}
               for (n, t, q, w, node, i, m1, k1) in COMETS]
    write_plist(os.path.join(out, "NonperiodicComets.plist"), entries)
    log(f"sky: NonperiodicComets.plist {len(entries)} comets, shown: {entries[1]['name']}")


MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def meteor_shower_row(i, m, names):
    """The record of one shower, as the catalogue and the radiant table both carry it, under
    the keys the panes and the fan read: "peakDate" ("Aug 12"), "zenithHourlyRates" (meteors
    an hour at the peak, a number, or "variable"), "source" (the parent body without its
    reference, "unknown" when none is known) and "constellation" (the radiant's, by name)."""
    month, day = (int(x) for x in m["peak"].split("-"))
    zhr = m["zhr"].strip()
    source = re.sub(r"\s*\[[^\]]*\]", "", m["parent_body"]).strip()
    if m["radiant_constellation"] not in names:
        sys.exit("build: meteor shower %s: no constellation %r" % (m["name"], m["radiant_constellation"]))
    return {
        "uuid": 9900 + i, "bestname": m["name"], "propername": m["iau_code"], "displayname": m["name"],
        "datatype": 8, "RA_Radians": float(m["ra_deg"]) / DEG, "DEC_Radians": float(m["dec_deg"]) / DEG,
        "iau_no": int(m["iau_no"]), "peakDate": "%s %d" % (MONTHS[month - 1], day),
        "start": m["start"], "end": m["end"],
        "zenithHourlyRates": int(zhr) if zhr.isdigit() else "variable",
        "v_kms": float(m["v_kms"]), "source": source or "unknown",
        "constellation": names[m["radiant_constellation"]],
        "constellationAbbr": m["radiant_constellation"],
        "longdesc": meteor_shower_text(m, names)}


def meteor_shower_text(m, names):
    """A shower's description, from the table's figures."""
    def day(mmdd):
        month, d = (int(x) for x in mmdd.split("-"))
        return "%s %d" % (MONTHS[month - 1], d)
    zhr = m["zhr"].strip()
    rate = ("up to about %s meteors an hour (the zenithal hourly rate: a radiant overhead under a dark "
            "sky)" % zhr) if zhr.isdigit() else "a rate that varies from year to year"
    source = re.sub(r"\s*\[[^\]]*\]", "", m["parent_body"]).strip()
    parts = ["The %s are active from %s to %s and peak around %s, with %s." % (
        m["name"], day(m["start"]), day(m["end"]), day(m["peak"]), rate)]
    parts.append("The meteors seem to come from a point in %s and strike the air at about %d km/s." % (
        names[m["radiant_constellation"]], round(float(m["v_kms"]))))
    if source and not source.startswith("unknown"):
        parts.append("They are dust left by %s." % source)
    else:
        parts.append("The body that left their dust is not known.")
    return " ".join(parts)


def fill_meteor_showers(db, names):
    showers = read_tsv(os.path.join(INPUTS, "meteor_showers.tsv"))
    for i, m in enumerate(showers):
        insert(db, "MeteorShowers", meteor_shower_row(i, m, names))
    log(f"catalogue: MeteorShowers: {len(showers)} rows (uuid 9900+)")


def catalogue_constellation_names(path):
    """Constellation names by abbreviation from a built catalogue (for the builds that need
    no download cache)."""
    db = sqlite3.connect(path)
    names = dict(db.execute("SELECT abbreviation, bestname FROM Constellations WHERE datatype = 6"))
    db.close()
    names["Ser"] = "Serpens"
    return names


def build_meteor_showers(out):
    import datetime
    names = catalogue_constellation_names(os.path.join(os.path.dirname(out), "OV_CONSOLIDATED_DATA.sql"))
    showers = read_tsv(os.path.join(INPUTS, "meteor_showers.tsv"))
    by_code = {}
    for i, m in enumerate(showers):
        by_code[m["iau_code"]] = (i, m)
    records = []
    for code in SHOWN_SHOWERS:
        i, m = by_code[code]
        month, day = (int(x) for x in m["peak"].split("-"))
        record = meteor_shower_row(i, m, names)  # the catalogue's MeteorShowers row of the same uuid
        # what the layer reads
        record.update({"raRads": record["RA_Radians"], "decRads": record["DEC_Radians"], "name": m["name"],
                       "bestdate": datetime.datetime(SHOWER_YEAR, month, day, 12, 0, 0)})
        records.append(record)
    write_plist(os.path.join(out, "meteorshowers.plist"), records)
    log(f"sky: meteorshowers.plist {len(records)} showers: {', '.join(SHOWN_SHOWERS)}")


def julian_day(y, m, d):
    """0h UT of a Gregorian date."""
    if m <= 2:
        y, m = y - 1, m + 12
    a = y // 100
    return int(365.25 * (y + 4716)) + int(30.6001 * (m + 1)) + d + 2 - a + a // 4 - 1524.5


def calendar_date(jd):
    z = int(jd + 0.5)
    a = int((z - 1867216.25) / 36524.25)
    a = z + 1 + a - a // 4
    b = a + 1524
    c = int((b - 122.1) / 365.25)
    d = int(365.25 * c)
    e = int((b - d) / 30.6001)
    day = b - d - int(30.6001 * e)
    month = e - 1 if e < 14 else e - 13
    year = c - 4716 if month > 2 else c - 4715
    return year, month, day


def rotate_ecliptic(x, y, node, inc, peri):
    """Orbital plane (x toward perihelion) to the J2000 ecliptic."""
    cn, sn = math.cos(math.radians(node)), math.sin(math.radians(node))
    ci, si = math.cos(math.radians(inc)), math.sin(math.radians(inc))
    cw, sw = math.cos(math.radians(peri)), math.sin(math.radians(peri))
    return ((cn * cw - sn * sw * ci) * x + (-cn * sw - sn * cw * ci) * y,
            (sn * cw + cn * sw * ci) * x + (-sn * sw + cn * cw * ci) * y,
            (sw * si) * x + (cw * si) * y)


def elliptic_position(jd, e, q, inc, node, peri, tp):
    a = q / (1 - e)
    m = GAUSS_K / a ** 1.5 * (jd - tp)
    m = math.remainder(m, 2 * math.pi)
    ecc = m if e < 0.8 else math.pi
    for _ in range(50):
        step = (ecc - e * math.sin(ecc) - m) / (1 - e * math.cos(ecc))
        ecc -= step
        if abs(step) < 1e-14:
            break
    return rotate_ecliptic(a * (math.cos(ecc) - e), a * math.sqrt(1 - e * e) * math.sin(ecc), node, inc, peri)


def earth_position(jd):
    """The Earth-Moon barycentre from mean Keplerian elements (J2000 ecliptic; Standish, valid
    1800-2050, about 0.01 degree)."""
    t = (jd - 2451545.0) / 36525.0
    a = 1.00000261 + 0.00000562 * t
    e = 0.01671123 - 0.00004392 * t
    inc = -0.00001531 - 0.01294668 * t
    mean_lon = 100.46457166 + 35999.37244981 * t
    peri_lon = 102.93768193 + 0.32327364 * t
    m = math.radians((mean_lon - peri_lon) % 360.0)
    ecc = m
    for _ in range(50):
        step = (ecc - e * math.sin(ecc) - m) / (1 - e * math.cos(ecc))
        ecc -= step
        if abs(step) < 1e-14:
            break
    return rotate_ecliptic(a * (math.cos(ecc) - e), a * math.sqrt(1 - e * e) * math.sin(ecc), 0.0, inc, peri_lon)


def precess_to_date(ra, dec, jd):
    """J2000 right ascension and declination (radians) to the mean equator of date (IAU 1976)."""
    t = (jd - 2451545.0) / 36525.0
    zeta = math.radians((2306.2181 * t + 0.30188 * t * t + 0.017998 * t ** 3) / 3600)
    z = math.radians((2306.2181 * t + 1.09468 * t * t + 0.018203 * t ** 3) / 3600)
    theta = math.radians((2004.3109 * t - 0.42665 * t * t - 0.041833 * t ** 3) / 3600)
    a = math.cos(dec) * math.sin(ra + zeta)
    b = math.cos(theta) * math.cos(dec) * math.cos(ra + zeta) - math.sin(theta) * math.sin(dec)
    c = math.sin(theta) * math.cos(dec) * math.cos(ra + zeta) + math.cos(theta) * math.sin(dec)
    return (math.atan2(a, b) + z) % (2 * math.pi), math.asin(max(-1.0, min(1.0, c)))


def trace_line(jd, el):
    ox, oy, oz = elliptic_position(jd, el["e"], el["q"], el["i"], el["node"], el["peri"], el["tp"])
    ex, ey, ez = earth_position(jd)
    x, y, z = ox - ex, oy - ey, oz - ez
    dist = math.sqrt(x * x + y * y + z * z)
    eps = math.radians(OBLIQUITY_J2000)
    y, z = y * math.cos(eps) - z * math.sin(eps), y * math.sin(eps) + z * math.cos(eps)
    ra, dec = precess_to_date(math.atan2(y, x) % (2 * math.pi), math.asin(z / dist), jd)
    ms = int(round(math.degrees(ra) / 15 * 3600000)) % (24 * 3600000)
    h, rest = divmod(ms, 3600000)
    m, rest = divmod(rest, 60000)
    cs = int(round(abs(math.degrees(dec)) * 360000))
    dd, rest2 = divmod(cs, 360000)
    dm, dcs = divmod(rest2, 6000)
    year, month, day = calendar_date(jd)
    return "%d-%s-%02d 00:00 %.6f %02d %02d %06.3f %s%02d %02d %05.2f %s %s %.8f %s\n" % (
        year, MONTHS[month - 1], day, jd, h, m, rest / 1000.0, "-" if dec < 0 else "+", dd, dm,
        dcs / 100.0, "99.00", "n.a.", dist, "0.0")


def build_trace(out):
    first, last = julian_day(*TRACE_FIRST), julian_day(*TRACE_LAST)
    lines = [trace_line(first + k, TRACE_ELEMENTS) for k in range(int(last - first) + 1)]
    with open(os.path.join(out, "teslastarman.txt"), "w", encoding="ascii", newline="\n") as f:
        f.writelines(lines)
    log(f"sky: teslastarman.txt {len(lines)} daily points, JD {first} to {last}")


def build_sky_extras(out):
    build_comets(out)
    build_meteor_showers(out)
    build_trace(out)


# ----------------------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "resources"))
    ap.add_argument("--sky-extras", action="store_true",
                    help="only the comet table, the meteor showers and the trace (needs no cache)")
    ap.add_argument("--whatsup", action="store_true",
                    help="only the What's Up tables (needs the d3-celestial files of the cache)")
    ap.add_argument("--surface-features", action="store_true",
                    help="only the catalogue's SurfaceFeatures table and version, in place (needs no cache)")
    ap.add_argument("--labels", action="store_true",
                    help="only the star and constellation label lists (needs the d3-celestial files of the cache)")
    ap.add_argument("--constellations", action="store_true",
                    help="only the catalogue's Constellations table and version, in place (needs the "
                    "d3-celestial files of the cache)")
    ap.add_argument("--meteor-showers", action="store_true",
                    help="only the catalogue's MeteorShowers table and version, in place, and the radiant "
                    "table (needs no cache)")
    ap.add_argument("--dso-names", action="store_true",
                    help="only the Messier objects' common names of tools/authored/messier_names.tsv, in "
                    "the catalogue and messier.plist, in place (needs no cache)")
    ap.add_argument("--planets-and-moons", action="store_true",
                    help="only the catalogue's PlanetsAndMoons table and version, in place (needs no cache)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.sky_extras:
        build_sky_extras(os.path.join(args.out, "sky"))
        return
    if args.surface_features:
        update_table(os.path.join(args.out, "OV_CONSOLIDATED_DATA.sql"), "SurfaceFeatures", fill_surface_features)
        return
    if args.meteor_showers:
        catalogue = os.path.join(args.out, "OV_CONSOLIDATED_DATA.sql")
        names = catalogue_constellation_names(catalogue)
        update_table(catalogue, "MeteorShowers", lambda db: fill_meteor_showers(db, names))
        build_meteor_showers(os.path.join(args.out, "sky"))
        return
    if args.dso_names:
        update_dso_names(args.out)
        return
    if args.planets_and_moons:
        update_table(os.path.join(args.out, "OV_CONSOLIDATED_DATA.sql"), "PlanetsAndMoons", fill_planets_and_moons)
        return
    cons = Constellations()
    if args.whatsup:
        build_whatsup(args.out, cons, build_star_list(cons))
        return
    if args.labels:
        build_labels(args.out, cons, build_star_list(cons))
        return
    if args.constellations:
        stars = build_star_list(cons)

        def fill(db):
            dso = list(db.execute("SELECT constellationAbbr, messierID, caldwellID FROM DSO"))
            fill_constellations(db, cons, stars, dso)
        update_table(os.path.join(args.out, "OV_CONSOLIDATED_DATA.sql"), "Constellations", fill)
        return
    # check the border lookup against the constellations d3-celestial gives its named stars
    stars = build_star_list(cons)
    wrong = [s for s in stars if s["con"] and cons.find(s["ra"], s["dec"]) != s["con"]]
    log(f"check: border lookup disagrees with d3-celestial's constellation for {len(wrong)} of "
        f"{sum(1 for s in stars if s['con'])} named stars"
        + (": " + ", ".join("HIP %d %s/%s" % (s["hip"], s["con"], cons.find(s["ra"], s["dec"])) for s in wrong[:8]) if wrong else ""))
    if len(wrong) > 60:   # Flamsteed numbers outside their modern borders (2 UMi in Cep, 54 Cet in Ari, ...)
        sys.exit("build: constellation lookup unreliable")
    objects = build_dso(cons)
    dso_rows = [dso_row(o, cons) for o in objects]
    star_files.write(args.out, stars, log)
    star_files.verify(args.out, stars, log)
    layout, deep = guide_stars.build(args.out, stars, os.path.join(CACHE, guide_stars.FITS_FILE), log)
    guide_stars.verify(args.out, layout, deep, log)
    build_catalogue(os.path.join(args.out, "OV_CONSOLIDATED_DATA.sql"), cons, stars, dso_rows,
                    dso_other_names(objects))
    build_labels(args.out, cons, stars)
    build_plists(args.out, cons, stars, dso_rows)
    build_constellation_files(args.out, cons, stars)
    build_sky_extras(os.path.join(args.out, "sky"))
    build_whatsup(args.out, cons, stars)
    with open(os.path.join(HERE, "build.log"), "w", encoding="utf-8") as f:
        f.write("\n".join(LOG) + "\n")


if __name__ == "__main__":
    main()
