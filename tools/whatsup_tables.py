"""Writer of the What's Up chart's tables (docs/data-formats.md, "What's Up tables").

  whatsup_constellations.plist  per constellation: name, label point, the stars of its stick
                                figure (J2000 radians, V, proper name) and the figure as indexes
                                into those stars, every polyline ended by -1000
  whatsupplanets.plist          the bodies the chart draws, in drawing order
  whatsup_dso.plist             an empty array (the chart draws no deep-sky objects)

The figures are those of the constellation files (d3-celestial's lines snapped to the stars of
the star file); the label points those of the constellation name lists. Every index is checked
before the file is written. Standard library only; same inputs give the same bytes.
"""
import math
import plistlib
import sys

PEN_UP = -1000
NAMED_BELOW_MAG = 2.0   # the chart writes every given name: only the bright stars get theirs

# (label, searchname, icon, mini window scale); drawing order: the Sun first, the comet last
BODIES = [
    ("Sun", "sun", "wu_sun.png", "0.9"),
    ("Moon", "moon", "wu_moon.png", "0.9"),
    ("Mercury", "mercury", "wu_mercury.png", "0.35"),
    ("Venus", "venus", "wu_venus.png", "0.5"),
    ("Mars", "mars", "wu_mars.png", "0.45"),
    ("Jupiter", "jupiter", "wu_jupiter.png", "0.7"),
    ("Saturn", "saturn", "wu_saturn.png", "0.8"),
    ("Uranus", "uranus", "wu_uranus.png", "0.45"),
    ("Neptune", "neptune", "wu_neptune.png", "0.45"),
    ("Pluto", "pluto", "wu_pluto.png", "0.3"),
    ("Comet", "comet", "wu_comet.png", "0.8"),
]


def check_entry(entry):
    """Every index names a star of the entry or is the pen-up mark, and the array ends with it."""
    stars = entry.get("star_coordinates", [])
    conn = entry.get("outline_connectivity")
    if conn is None:
        return
    if not conn or conn[-1] != PEN_UP:
        sys.exit("build: %s outline does not end with the pen-up mark" % entry["name"])
    for i in conn:
        if i != PEN_UP and not (0 <= i < len(stars)):
            sys.exit("build: %s outline index %d outside its %d stars" % (entry["name"], i, len(stars)))


def build(out_dir, cons, figures, log):
    """figures: (abbr, [star ...]) of constellation_files.build_outlines, in file order."""
    by_abbr = {}
    for abbr, stars in figures:
        by_abbr.setdefault(abbr, []).append(stars)
    labels = {}
    for e in cons.entries:
        key = e["abbr"]
        if key == "Ser":
            key = cons.find_half(e["ra"], e["dec"])
        labels.setdefault(key, e)
    entries = []
    for abbr in sorted(labels):
        e = labels[abbr]
        entry = {"name": cons.names.get(abbr, e["name"]),
                 "name_ra": math.radians(e["ra"]), "name_dec": math.radians(e["dec"])}
        if entry["name_ra"] == 0.0:   # 0 means "no label" to the chart
            entry["name_ra"] = 1e-9
        polylines = by_abbr.get(abbr, [])
        if polylines:
            stars, index, conn = [], {}, []
            for line in polylines:
                for s in line:
                    if s["hip"] not in index:
                        index[s["hip"]] = len(stars)
                        star = {"ra": math.radians(s["ra"]), "dec": math.radians(s["dec"]),
                                "mag": round(s["vmag"], 2)}
                        if s.get("name") and s["vmag"] < NAMED_BELOW_MAG:
                            star["name"] = s["name"]
                        stars.append(star)
                    conn.append(index[s["hip"]])
                conn.append(PEN_UP)
            entry["star_coordinates"] = stars
            entry["outline_connectivity"] = conn
        check_entry(entry)
        entries.append(entry)
    missing = sorted(set(by_abbr) - set(labels))
    if missing:
        sys.exit("build: figures without a constellation entry: " + ", ".join(missing))
    with open(out_dir + "/whatsup_constellations.plist", "wb") as f:
        plistlib.dump(entries, f, fmt=plistlib.FMT_XML, sort_keys=True)
    bodies = [{"name": n, "searchname": k, "imagefile": img, "miniwhatsupscale": sc} for n, k, img, sc in BODIES]
    with open(out_dir + "/whatsupplanets.plist", "wb") as f:
        plistlib.dump(bodies, f, fmt=plistlib.FMT_XML, sort_keys=True)
    with open(out_dir + "/whatsup_dso.plist", "wb") as f:
        plistlib.dump([], f, fmt=plistlib.FMT_XML)
    log(f"whatsup: {len(entries)} constellations, {sum(len(e.get('star_coordinates', [])) for e in entries)} "
        f"figure stars, {sum(1 for e in entries if 'outline_connectivity' not in e)} without a figure; "
        f"{len(bodies)} bodies")
