#!/usr/bin/env python3
"""Tests of the data build's star names (run by CTest; standard library only).

The name list gives some names to several stars (components of a double, old
variants of a neighbour's name). The sky's label list must carry each name on
one star: the one the IAU Catalog of Star Names gives it to, else the brightest.
"""
import math
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import build_data  # noqa: E402

STARNAMES = os.path.join(os.path.dirname(HERE), "resources", "starnames.dat")

# The IAU Catalog of Star Names by HD number, for names the name list repeats.
# Independent of the tool's table (which goes by Hipparcos number): the label
# must stand where the Bright Star Catalogue puts that HD star.
IAU_STARS_BY_HD = {
    "Alnair": 209952, "Angetenar": 17824, "Atik": 23180, "Beemim": 28028, "Castula": 5395,
    "Fawaris": 186882, "Markab": 218045, "Markeb": 81188, "Menkar": 18884, "Muscida": 71369,
    "Nembus": 9927, "Propus": 42995, "Tarazed": 186791, "Terebellum": 188376, "Ukdah": 83618,
    "Zubenelgenubi": 130841,
}


def star(hip, name, vmag):
    return {"hip": hip, "name": name, "vmag": vmag}


def read_label_list(path):
    """(name, ra degrees, dec degrees) of each record of a label list."""
    rows = []
    with open(path, encoding="utf-8") as f:
        next(f)  # "5 1"
        for line in f:
            fields = line.rstrip("\n").split(" ", 6)
            hhmm = float(fields[1])
            hours = int(hhmm // 100) + (hhmm % 100) / 60.0
            rows.append((fields[6], hours * 15.0, float(fields[2])))
    return rows


def separation(ra1, dec1, ra2, dec2):
    r = math.radians
    c = (math.sin(r(dec1)) * math.sin(r(dec2)) +
         math.cos(r(dec1)) * math.cos(r(dec2)) * math.cos(r(ra1 - ra2)))
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


class UniqueStarNames(unittest.TestCase):
    def setUp(self):
        build_data.LOG.clear()

    def test_one_star_per_name(self):
        owners = {"Propus": 29655}
        cases = [
            ("the IAU's star keeps it, though not the brightest",
             [star(28734, "Propus", 4.2), star(29655, "Propus", 3.3), star(36046, "Propus", 3.8)],
             {29655: "Propus"}),
            ("the IAU's star keeps it when fainter than the others",
             [star(28734, "Propus", 1.0), star(29655, "Propus", 3.3)],
             {29655: "Propus"}),
            ("a name the IAU has not adopted goes to the brightest",
             [star(85819, "Kuma", 4.89), star(85829, "Kuma", 4.87)],
             {85829: "Kuma"}),
            ("equal magnitudes: the lower Hipparcos number",
             [star(200, "Twin", 5.0), star(100, "Twin", 5.0)],
             {100: "Twin"}),
            ("single names and unnamed stars pass as they are",
             [star(1, "Solo", 2.0), star(2, "", 1.0)],
             {1: "Solo"}),
        ]
        for what, stars, want in cases:
            with self.subTest(what):
                self.assertEqual(build_data.unique_star_names(stars, owners), want)

    def test_an_owner_that_lost_the_name_stops_the_build(self):
        stars = [star(28734, "Propus", 4.2), star(36046, "Propus", 3.8)]
        with self.assertRaises(SystemExit):
            build_data.unique_star_names(stars, {"Propus": 29655})

    def test_shipped_table_covers_the_repeated_names(self):
        self.assertEqual(set(build_data.IAU_NAME_OWNERS), set(IAU_STARS_BY_HD))


class ShippedStarNames(unittest.TestCase):
    def test_every_name_once(self):
        names = [name for name, _, _ in read_label_list(STARNAMES)]
        repeated = sorted({n for n in names if names.count(n) > 1})
        self.assertEqual(repeated, [])
        self.assertGreater(len(names), 500)

    def test_repeated_names_stand_on_the_iau_star(self):
        labels = {name: (ra, dec) for name, ra, dec in read_label_list(STARNAMES)}
        bsc = {s["hd"]: s for s in build_data.parse_bsc() if s["hd"]}
        for name, hd in IAU_STARS_BY_HD.items():
            with self.subTest(name):
                self.assertIn(name, labels)
                ra, dec = labels[name]
                # The label list holds J2000 places; the catalogue's to a second of arc
                # and its stars move by proper motion: 0.05 degree is far below the
                # distance to any other star carrying the name.
                self.assertLess(separation(ra, dec, bsc[hd]["ra"], bsc[hd]["dec"]), 0.05)


class ShippedMessierNames(unittest.TestCase):
    """The authored Messier names are in the shipped catalogue and list, and each names one object
    (the name search answers with one)."""

    def test_catalogue_and_list_carry_each_name_once(self):
        import plistlib
        import sqlite3
        resources = os.path.join(os.path.dirname(HERE), "resources")
        names = build_data.messier_names()
        self.assertIn(1, names)
        db = sqlite3.connect(os.path.join(resources, "OV_CONSOLIDATED_DATA.sql"))
        with open(os.path.join(resources, "messier.plist"), "rb") as f:
            listed = {r["catnum"]: r.get("propername") for r in plistlib.load(f)}
        for number, name in names.items():
            rows = db.execute("SELECT messierID FROM DSO WHERE upper(replace(propername, ' ', '')) = ? "
                              "OR upper(replace(bestname, ' ', '')) = ?",
                              (name.replace(" ", "").upper(),) * 2).fetchall()
            self.assertEqual(rows, [(number,)], name)
            self.assertEqual(listed[number], name)
        db.close()


class FurtherDeepSkyNames(unittest.TestCase):
    """An object's further common names go to the catalogue unless another object has the name or
    shares it: the name search answers with one object."""

    def setUp(self):
        build_data.LOG.clear()

    def catalogue(self):
        import sqlite3
        db = sqlite3.connect(":memory:")
        for table in build_data.SCHEMA.split(";"):
            if "CREATE TABLE" in table and "catalogue_info" not in table:
                db.execute(table)
        build_data.insert(db, "DSO", {"uuid": 11976, "bestname": "M42", "propername": "Great Orion Nebula"})
        build_data.insert(db, "DSO", {"uuid": 16611, "bestname": "M16", "propername": "Eagle Nebula"})
        build_data.insert(db, "PlanetsAndMoons", {"uuid": 599, "bestname": "Jupiter"})
        build_data.insert(db, "SimpleStarlikeObjects", {"uuid": 132000, "bestname": "Vega", "propername": "Vega"})
        return db

    def test_names_kept_and_left_out(self):
        db = self.catalogue()
        objects = [
            {"uuid": 11976, "propername": "Great Orion Nebula", "common": ["Great Orion Nebula", "Orion Nebula"]},
            {"uuid": 16611, "propername": "Eagle Nebula", "common": ["Eagle Nebula", "Star Queen", "Twin"]},
            {"uuid": 24703, "propername": "Other", "common": ["Other", "eagle nebula", "Jupiter", "VEGA",
                                                              "Twin", "UGC A 293"]},
        ]
        build_data.fill_dso_other_names(db, build_data.dso_other_names(objects))
        kept = db.execute("SELECT uuid, name FROM DSOOtherNames ORDER BY uuid, name").fetchall()
        self.assertEqual(kept, [(11976, "Orion Nebula"), (16611, "Star Queen")])
        # found through the index's expression, as the program asks
        found = db.execute("SELECT uuid FROM DSOOtherNames WHERE upper(replace(name, ' ', '')) = ?",
                           ("ORIONNEBULA",)).fetchall()
        self.assertEqual(found, [(11976,)])


class ShippedFurtherNames(unittest.TestCase):
    """Each further name of the shipped catalogue names its object alone, and M42's "Orion Nebula"
    is among them."""

    def test_each_name_one_object(self):
        import sqlite3
        resources = os.path.join(os.path.dirname(HERE), "resources")
        db = sqlite3.connect(os.path.join(resources, "OV_CONSOLIDATED_DATA.sql"))
        rows = db.execute("SELECT n.uuid, n.name, d.messierID FROM DSOOtherNames n JOIN DSO d USING (uuid)").fetchall()
        self.assertIn((11976, "Orion Nebula", 42), rows)
        key = "upper(replace(%s, ' ', ''))"
        for uuid, name, _ in rows:
            with self.subTest(name):
                others = db.execute("SELECT count(*) FROM DSOOtherNames WHERE %s = %s AND uuid <> ?"
                                    % (key % "name", key % "?"), (name, uuid)).fetchone()[0]
                for table, column in build_data.NAME_KEYS + [("PlanetsAndMoons", "bestname")]:
                    others += db.execute("SELECT count(*) FROM %s WHERE %s = %s"
                                         % (table, key % column, key % "?"), (name,)).fetchone()[0]
                self.assertEqual(others, 0)
        db.close()


if __name__ == "__main__":
    unittest.main()
