#!/usr/bin/env python3
"""Writes the description files of the 3-D solar system, resources/solar/<file>.xml, one per row
of tools/authored/bodies.tsv. Each file is one `planet` element whose attributes are the keys the
program reads (docs/data-formats.md, "Planet descriptions").

Deterministic, standard library only:

    python3 tools/make_planet_descriptions.py
"""
import os
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TABLE = os.path.join(HERE, "authored", "bodies.tsv")
OUT = os.path.join(ROOT, "resources", "solar")

POINT_TEXTURE = "planetGlow.32.png"
KM_PER_SCENE_UNIT = 1e6


def read_rows():
    rows, header = [], None
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                continue
            if len(cells) != len(header):
                raise SystemExit(f"bodies.tsv: {cells[0]} has {len(cells)} cells, not {len(header)}")
            rows.append(dict(zip(header, cells)))
    return rows


def number(text):
    """Shortest text that reads back as the same double."""
    return repr(float(text)).removesuffix(".0") if float(text) != int(float(text)) else str(int(float(text)))


def attributes(row):
    a = [
        ("name", row["name"]),
        ("displayname", row["displayname"]),
        ("parent", row["parent"]),
        ("type", row["type"]),
        ("uuid", row["uuid"]),
        ("radius", repr(float(row["radius_km"]) / KM_PER_SCENE_UNIT)),
        ("scale", "1"),
        ("systemscale", "1"),
        ("superSizeScale", number(row["supersize"])),
        ("axisra", number(row["axisra"])),
        ("axisdec", number(row["axisdec"])),
        ("resolution", number(row["resolution"])),
        ("albedo", number(row["albedo"])),
    ]
    for key, value in zip(("pointred", "pointgreen", "pointblue"), row["color"].split()):
        a.append((key, number(value)))
    if row["refcolor"] != "-":
        for key, value in zip(("refred", "refgreen", "refblue"), row["refcolor"].split()):
            a.append((key, number(value)))
    flags = [] if row["flags"] == "-" else row["flags"].split(",")
    for flag in flags:
        if flag not in ("reflector", "reflectable"):
            raise SystemExit(f"bodies.tsv: {row['file']}: unknown flag {flag}")
        a.append((flag, "Y"))
    if row["map"] != "-":
        a.append(("maintextmap", row["map"]))
    if row["shader"] != "-":
        a.append(("shadersurface", row["shader"]))
    if row["sprite"] != "-":
        top, bottom, largest, smallest = row["sprite"].split()
        a += [("pointTexture", POINT_TEXTURE), ("pointTopSizeFOV", number(top)),
              ("pointBottomSizeFOV", number(bottom)), ("pointMaxSize", number(largest)),
              ("pointMinSize", number(smallest))]
    if row["label"] != "-":
        kind, first, second = row["label"].split()
        if kind == "fadeIn":
            a += [("labelFadeType", kind), ("labelFadeInTopFOV", number(first)),
                  ("labelFadeInBottomFOV", number(second))]
        elif kind == "fadeOut":
            a += [("labelFadeType", kind), ("labelFadeOutTopFOV", number(first)),
                  ("labelFadeOutBottomFOV", number(second))]
        else:
            raise SystemExit(f"bodies.tsv: {row['file']}: unknown label fade {kind}")
    return a


def extras(row):
    """The extras column: further attributes, and ring entries (inner and outer radius in km)."""
    keys, rings = [], []
    if row["extras"] == "-":
        return keys, rings
    for item in row["extras"].split():
        key, _, value = item.partition("=")
        if key == "ring":
            inner, outer, alpha = value.split(",")
            rings.append((repr(float(inner) / KM_PER_SCENE_UNIT), repr(float(outer) / KM_PER_SCENE_UNIT),
                          number(alpha)))
        else:
            keys.append((key, value))
    return keys, rings


def main():
    os.makedirs(OUT, exist_ok=True)
    rows = read_rows()
    for row in rows:
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 f"<!-- Written by tools/make_planet_descriptions.py from tools/authored/bodies.tsv -->",
                 "<planet"]
        more, rings = extras(row)
        lines += [f"  {key}={quoteattr(value)}" for key, value in attributes(row) + more]
        if rings:
            lines[-1] += ">"
            lines.append("  <rings>")
            lines += [f'    <ring inner="{i}" outer="{o}" alpha="{a}"/>' for i, o, a in rings]
            lines += ["  </rings>", "</planet>"]
        else:
            lines[-1] += "/>"
        with open(os.path.join(OUT, row["file"] + ".xml"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
    print(f"{len(rows)} descriptions in {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()
