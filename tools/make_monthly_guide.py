#!/usr/bin/env python3
"""Writes the monthly guide's tables from our own catalogue (docs/data-formats.md, "Monthly guide").

  monthly_guide.plist          twelve months, January first: per month the meteor showers peaking
                               in it, then a few Messier and Caldwell objects, named stars (by HD
                               number) and constellations near the meridian at 21:00 local mean
                               time on the 15th, seen from 40 degrees north
  monthly_guide_planets.plist  one item per planet the guide may add, keyed by its uuid

Every id is checked against its source before anything is written. Standard library only; the
same inputs give the same bytes.

    python3 tools/make_monthly_guide.py [resources]
"""
import math
import os
import plistlib
import sqlite3
import sys

YEAR = 2026
LATITUDE = 40.0
MIN_ALTITUDE = 25.0        # at the meridian
MAX_HOUR_ANGLE = 2.0       # hours either side of the meridian
PER_KIND = {"messier": 3, "caldwell": 2, "stars": 3, "constellations": 3}
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December"]
PLANETS = [(199, "Mercury"), (299, "Venus"), (499, "Mars"), (599, "Jupiter"), (699, "Saturn"),
           (799, "Uranus"), (899, "Neptune")]
TYPE_DSO, TYPE_PLANET, TYPE_CONSTELLATION, TYPE_SHOWER, TYPE_STAR = 1, 4, 6, 8, 13


def julian_day(year, month, day, hours):
    if month <= 2:
        year, month = year - 1, month + 12
    a = year // 100
    b = 2 - a + a // 4
    return int(365.25 * (year + 4716)) + int(30.6001 * (month + 1)) + day + b - 1524.5 + hours / 24


def sidereal_hours(month):
    """Local sidereal time at 21:00 local mean time on the 15th (the longitude cancels)."""
    d = julian_day(YEAR, month, 15, 21.0) - 2451545.0
    return (18.697374558 + 24.06570982441908 * d) % 24


def near_meridian(rows, lst, count):
    """The rows (ra radians, dec radians, ...) closest to the meridian, high enough, nearest first."""
    picked = []
    for row in rows:
        ra_h = math.degrees(row[0]) / 15
        ha = (lst - ra_h + 12) % 24 - 12
        altitude = 90 - abs(LATITUDE - math.degrees(row[1]))
        if abs(ha) <= MAX_HOUR_ANGLE and altitude >= MIN_ALTITUDE:
            picked.append((abs(ha), row))
    picked.sort(key=lambda p: (p[0], p[1][2]))
    return [row for _, row in picked[:count]]


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    load = lambda name: plistlib.load(open(os.path.join(res, name), "rb"))
    showers = load(os.path.join("sky", "meteorshowers.plist"))
    catalogues = {"messier": load("messier.plist"), "caldwell": load("caldwell.plist")}
    db = sqlite3.connect(os.path.join(res, "OV_CONSOLIDATED_DATA.sql"))
    stars = db.execute("SELECT RA_Radians, DEC_Radians, displayname, hdnum FROM SimpleStarlikeObjects "
                       "WHERE datatype = 3 AND hdnum IS NOT NULL AND visualMag < 2.5").fetchall()
    constellations = db.execute("SELECT RA_Radians, DEC_Radians, bestname, uuid, fov FROM Constellations "
                                "WHERE datatype = 6").fetchall()
    known = {
        TYPE_SHOWER: set(range(len(showers))),
        ("messier",): {o["catnum"] for o in catalogues["messier"]},
        ("caldwell",): {o["catnum"] for o in catalogues["caldwell"]},
        TYPE_STAR: {r[0] for r in db.execute("SELECT hdnum FROM SimpleStarlikeObjects WHERE datatype = 3")},
        TYPE_CONSTELLATION: {r[3] for r in constellations},
    }

    months = []
    for m, month_name in enumerate(MONTHS, start=1):
        lst = sidereal_hours(m)
        items = []
        for index, shower in enumerate(showers):
            if int(shower["peak"][:2]) == m:
                items.append({"type": TYPE_SHOWER, "id": index, "name": shower["bestname"], "fov": 60.0})
        for key in ("messier", "caldwell"):
            rows = [(o["ra"], o["dec"], o["name"], o["catnum"]) for o in catalogues[key]]
            for ra, dec, name, number in near_meridian(rows, lst, PER_KIND[key]):
                items.append({"type": TYPE_DSO, "id": number, "catalog": key, "name": name, "fov": 2.0})
        for ra, dec, name, hd in near_meridian(stars, lst, PER_KIND["stars"]):
            items.append({"type": TYPE_STAR, "id": hd, "name": name, "fov": 10.0})
        for ra, dec, name, uuid, fov in near_meridian(constellations, lst, PER_KIND["constellations"]):
            items.append({"type": TYPE_CONSTELLATION, "id": uuid, "name": name, "fov": float(fov or 40)})
        for item in items:
            where = (item["catalog"],) if item["type"] == TYPE_DSO else item["type"]
            if item["id"] not in known[where]:
                sys.exit("monthly guide: %s has no object %r" % (where, item["id"]))
        months.append({"monthname": month_name, "objects": items})

    planets = {r[0] for r in db.execute("SELECT uuid FROM PlanetsAndMoons")}
    for uuid, name in PLANETS:
        if uuid not in planets:
            sys.exit("monthly guide: no planet %d" % uuid)
    with open(os.path.join(res, "monthly_guide.plist"), "wb") as f:
        plistlib.dump(months, f)
    with open(os.path.join(res, "monthly_guide_planets.plist"), "wb") as f:
        plistlib.dump([{"type": TYPE_PLANET, "id": uuid, "name": name, "fov": 1.0} for uuid, name in PLANETS], f)


if __name__ == "__main__":
    main()
