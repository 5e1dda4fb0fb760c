"""Writer and checking reader of the main star files.

ic_stars_11.0.64.v3.bin: 6-byte header, 1000 cell headers of 32 bytes (int16 count first),
then one 32-byte StarRecord per star in identifier order.
ic_stars_11.0.64.v3.ed: 6-byte header, then one 113-byte ExtendedStarRecord per star in
identifier order (record of id at (id - 100000) * 113 + 6).
All little-endian. See docs/data-formats.md.
"""
import math
import os
import struct
import sys

BASE = "ic_stars_11.0.64.v3"
SKY_RADIUS = 23936.0
CELL = 5120.0
BIN_HEADER = b"OVSB\x01\x00"   # not read by the program
ED_HEADER = b"OVSE\x01\x00"
EXT_SIZE = 113
GREEK = "αβγδεζηθικλμνξοπρστυφχψω"
UNKNOWN_BV_CODE = 20           # B-V = 30/20 - 1 = 0.5 when B-V is unknown
EXT_FMT = "<iii12s24si iiii4s hh3s16s hHhhhhhh2s"
assert struct.calcsize(EXT_FMT) == EXT_SIZE, struct.calcsize(EXT_FMT)


def axis_index(c):
    return int(c / CELL) + 4           # int() truncates towards zero, as the loader does


def cell_of(x, y, z):
    return 100 * axis_index(x) + 10 * axis_index(y) + axis_index(z)


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


class Clamp:
    def __init__(self):
        self.counts = {}

    def __call__(self, name, value, lo, hi, unknown=None):
        if value < lo or value > hi:
            self.counts[name] = self.counts.get(name, 0) + 1
            if unknown is not None:
                return unknown
            return lo if value < lo else hi
        return value


def designation_bytes(desig):
    """8-bit designation: Greek letters as bytes 132..155, other characters ASCII.
    Returns (bytes without NUL, utf16 text) or None when it does not fit 11 bytes."""
    out = bytearray()
    for ch in desig:
        if ch in GREEK:
            out.append(132 + GREEK.index(ch))
        elif ord(ch) < 128:
            out.append(ord(ch))
        elif ch in "¹²³⁴⁵⁶⁷⁸⁹":
            out.append(ord("0") + "⁰¹²³⁴⁵⁶⁷⁸⁹".index(ch))
        else:
            return None
    if len(out) > 11 or len(desig) > 12:
        return None
    return bytes(out)


def star_values(s, clamp):
    ra, dec = s["ra"], s["dec"]
    a, d = math.radians(ra), math.radians(dec)
    x = f32(SKY_RADIUS * math.cos(d) * math.cos(a))
    y = f32(SKY_RADIUS * math.cos(d) * math.sin(a))
    z = f32(SKY_RADIUS * math.sin(d))
    b = s["bsc"]
    dist_ly = 0.0
    if b and b["plx"] and b["plx"] > 0 and b["plx_flag"] != "D":
        dist_ly = 3.26156 / b["plx"]
    # The true code, also for the stars fainter than V 11.0 (codes 131..255); the renderer sizes
    # them like code 130 but keeps their magnitude.
    mag_code = clamp("magnitude code outside 0..255", int(round((s["vmag"] + 2.0) * 10)), 0, 255)
    if s["bv"] is None:
        col = UNKNOWN_BV_CODE
        clamp.counts["B-V unknown (colour code 20, B-V 0.5)"] = clamp.counts.get("B-V unknown (colour code 20, B-V 0.5)", 0) + 1
    elif s["bv"] <= -0.88:
        col = clamp("colour code above 255", 256, 1, 255)
    else:
        col = clamp("colour code outside 1..255", int(round(30.0 / (s["bv"] + 1.0))), 1, 255)
    dist16 = clamp("distance above 32767 ly in the main record (set to 0, unknown)",
                   int(round(dist_ly)), 0, 32767, unknown=0)
    return x, y, z, mag_code, col, dist16, dist_ly


def ext_record(s, clamp):
    b = s["bsc"] or {}
    desig = s["desig_utf"] or "HIP %d" % s["hip"]
    raw = designation_bytes(desig)
    if raw is None:
        clamp.counts["designation not representable in 11 bytes (HIP number used)"] = \
            clamp.counts.get("designation not representable in 11 bytes (HIP number used)", 0) + 1
        desig = "HIP %d" % s["hip"]
        raw = designation_bytes(desig)
    utf16 = desig.encode("utf-16-le")
    n16 = len(utf16) // 2
    ra_m = int(round(s["ra"] * 1000)) % 360000
    dec_m = int(round(s["dec"] * 1000))
    pmra = pmde = 0
    if b.get("pmra") is not None:
        cosd = math.cos(math.radians(s["dec"]))
        pmra = int(round(b["pmra"] / max(cosd, 1e-6) / 15.0 * 1000))
    if b.get("pmde") is not None:
        pmde = int(round(b["pmde"] * 1000))
    v100 = clamp("V x 100 outside int16", int(round(s["vmag"] * 100)), -32768, 32767)
    if s["bv"] is None:
        bv100 = -99
    else:
        bv100 = clamp("B-V x 100 outside -98..32767 (set to -99, unknown)",
                      int(round(s["bv"] * 100)), -98, 32767, unknown=-99)
    spectral, lum = b.get("spectral", ""), b.get("lum", "")
    rv = 0
    if b.get("rv") is not None:
        rv = clamp("radial velocity x 100 outside int16 (clamped)", b["rv"] * 100, -32768, 32767)
    _, _, _, _, _, _, dist_ly = star_values(s, Clamp())
    dist10 = clamp("distance x 10 above 65535 ly/10 in the extended record (set to 0, unknown)",
                   int(round(dist_ly * 10)), 0, 65535, unknown=0)
    var = 0
    vid = b.get("varid", "")
    if vid:
        var = 9 if vid.startswith("Var?") else 1
    sep = dmag = 0
    if b.get("sep") is not None and b["sep"] > 0:
        sep = clamp("double-star separation x 500 above 32767 (clamped to 65.5\")",
                    int(round(b["sep"] * 500)), 1, 32767)
        if b.get("dmag") is not None:
            dmag = int(round(b["dmag"] * 100))
    return struct.pack(EXT_FMT, s["hd"], 0, s["sao"], raw.ljust(12, b"\0"),
                       utf16.ljust(24, b"\0"), n16, ra_m, dec_m, pmra, pmde, b"\0" * 4,
                       v100, bv100, spectral.encode("ascii")[:2].ljust(3, b"\0"),
                       lum.encode("ascii")[:15].ljust(16, b"\0"), rv, dist10, var, 0, 0, 0,
                       sep, dmag, b"\0\0")


def write(out, stars, log):
    clamp = Clamp()
    counts = [0] * 1000
    records = []
    for i, s in enumerate(stars):
        x, y, z, mag_code, col, dist16, _ = star_values(s, clamp)
        c = cell_of(x, y, z)
        counts[c] += 1
        records.append(struct.pack("<fffhBB4sI4sI", x, y, z, dist16, mag_code, col, b"\0" * 4,
                                   100000 + i, b"\0" * 4, s["hd"]))
    worst = max(counts)
    faint = [r[14] for r in records if r[14] > 130]
    if worst > 32767:
        sys.exit("build: a star cell holds %d stars, above the int16 count" % worst)
    with open(os.path.join(out, BASE + ".bin"), "wb") as f:
        f.write(BIN_HEADER)
        for n in counts:
            f.write(struct.pack("<h30s", n, b"\0" * 30))
        f.write(b"".join(records))
    with open(os.path.join(out, BASE + ".ed"), "wb") as f:
        f.write(ED_HEADER)
        for s in stars:
            f.write(ext_record(s, clamp))
    log(f"stars: wrote {len(stars)} stars; {sum(1 for n in counts if n)} cells used, "
        f"largest cell {worst} stars (limit 32767)")
    log(f"stars: {len(faint)} stars fainter than V 11.0 keep their magnitude code "
        f"(131..{max(faint, default=130)})")
    for k in sorted(clamp.counts):
        log(f"stars: clamped/unknown: {k}: {clamp.counts[k]}")


def verify(out, stars, log):
    """Round trip: read both files back as the program's loader does and compare."""
    with open(os.path.join(out, BASE + ".bin"), "rb") as f:
        data = f.read()
    heads = [struct.unpack_from("<h", data, 6 + 32 * c)[0] for c in range(1000)]
    filled = [0] * 1000
    off = 6 + 32000
    n = 0
    while off < len(data):
        x, y, z, dist, mag, col, ident, hd = struct.unpack_from("<fffhBB4xI4xI", data, off)
        c = cell_of(x, y, z)
        if heads[c] <= 0:
            sys.exit("verify: star %d falls into a cell without a count" % n)
        filled[c] += 1
        s = stars[n]
        if ident != 100000 + n or hd != s["hd"]:
            sys.exit("verify: star %d identifier/HD mismatch" % n)
        if abs(mag / 10.0 - 2.0 - s["vmag"]) > 0.051:
            sys.exit("verify: star %d magnitude code %d vs V %.2f" % (n, mag, s["vmag"]))
        r = math.sqrt(x * x + y * y + z * z)
        if abs(r - SKY_RADIUS) > 0.1:
            sys.exit("verify: star %d off the sky sphere" % n)
        off += 32
        n += 1
    if n != len(stars) or filled != [max(h, 0) for h in heads]:
        sys.exit("verify: cell counts do not match the records")
    with open(os.path.join(out, BASE + ".ed"), "rb") as f:
        ed = f.read()
    if len(ed) != 6 + EXT_SIZE * len(stars):
        sys.exit("verify: extended file size")
    for i, s in enumerate(stars):
        rec = ed[6 + EXT_SIZE * i: 6 + EXT_SIZE * (i + 1)]
        hd, smap, sao, d8, d16, n16, ra_m, dec_m = struct.unpack_from("<iii12s24siii", rec, 0)
        v100, bv100 = struct.unpack_from("<hh", rec, 72)
        if hd != s["hd"] or sao != s["sao"] or abs(ra_m / 1000.0 - s["ra"]) > 0.0006 and abs(ra_m / 1000.0 - s["ra"]) < 359.9:
            sys.exit("verify: extended record %d mismatch" % i)
        if abs(dec_m / 1000.0 - s["dec"]) > 0.0006 or abs(v100 / 100.0 - s["vmag"]) > 0.0051:
            sys.exit("verify: extended record %d position/magnitude mismatch" % i)
        text16 = d16[: 2 * n16].decode("utf-16-le")
        text8 = d8.split(b"\0")[0]
        if len(text8) != len(text16) or not (0 <= n16 <= 12):
            sys.exit("verify: extended record %d designation mismatch" % i)
    log(f"verify: star files read back: {n} records, cell counts match, {len(stars)} extended records")
