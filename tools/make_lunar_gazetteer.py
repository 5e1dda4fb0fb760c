#!/usr/bin/env python3
"""Writes a lunar gazetteer text in the fixed columns the developer import of the Moon's surface
features reads, from the USGS Gazetteer of Planetary Nomenclature table (tools/inputs/moon_features.tsv,
public domain). One feature a line, columns counted in bytes from 0:

     0-31  name, padded with spaces
    32-36  latitude in degrees, one decimal, "N" or "S"
    38-43  longitude in degrees (east positive in the table, -180..180), one decimal, "E" or "W"
    46-51  diameter in km, one decimal
    52-    the Latin descriptor (at least 6 columns, to the line's end): the name's first word where
           it is a landform word, else "Crater"

Names longer than 32 bytes (UTF-8) do not fit and are left out, each reported on stderr. Standard
library only, deterministic:

    python3 tools/make_lunar_gazetteer.py [--tsv PATH] [--approved-only] OUT
"""
import argparse
import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LANDFORMS = {"Mare", "Oceanus", "Lacus", "Sinus", "Palus", "Mons", "Montes", "Vallis", "Valles", "Rima",
             "Rimae", "Dorsum", "Dorsa", "Catena", "Catenae", "Rupes", "Promontorium", "Planitia", "Statio"}


def descriptor(name):
    first = name.split(" ")[0]
    return first if first in LANDFORMS else "Crater"


def field(text, width):
    data = text.encode("utf-8")
    if len(data) > width:
        raise ValueError("%r does not fit in %d columns" % (text, width))
    return data + b" " * (width - len(data))


def hemisphere(value, positive, negative, width):
    return field("%.1f%s" % (abs(value), negative if value < 0 else positive), width)


def line(row):
    name = row["name"]
    lat, lon, diameter = float(row["lat_deg"]), float(row["lon_deg_east"]), float(row["diameter_km"])
    out = (field(name, 32) + hemisphere(lat, "N", "S", 5) + b" " + hemisphere(lon, "E", "W", 6) + b"  " +
           field("%.1f" % diameter, 6))
    return out + descriptor(name).encode("utf-8").ljust(6)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--tsv", default=os.path.join(HERE, "inputs", "moon_features.tsv"))
    ap.add_argument("--approved-only", action="store_true", help="leave out names not approved by the IAU")
    ap.add_argument("out")
    args = ap.parse_args()
    written = left = 0
    with open(args.tsv, newline="", encoding="utf-8") as f, open(args.out, "wb") as out:
        for row in csv.DictReader(f, delimiter="\t"):
            if args.approved_only and row["approval_status"] != "Approved":
                continue
            try:
                out.write(line(row) + b"\n")
                written += 1
            except ValueError as e:
                print("make_lunar_gazetteer: left out: %s" % e, file=sys.stderr)
                left += 1
    print("make_lunar_gazetteer: %d features written to %s, %d left out" % (written, args.out, left))


if __name__ == "__main__":
    main()
