#!/usr/bin/env node
// Writes the reference places the What's Up chart tests compare against
// (tests/info/data/whatsup_oracle.tsv), computed with the npm package
// astronomy-engine (MIT licence). The tests read the committed file; Node is
// only needed to make it again:
//
//   mkdir -p /tmp/oracle && (cd /tmp/oracle && npm install astronomy-engine)
//   NODE_PATH=/tmp/oracle/node_modules node tools/whatsup_oracle.js > tests/info/data/whatsup_oracle.tsv
//
// With the argument "launch" it writes instead the places of the first-start
// test (tests/app/data/whatsup_launch_oracle.tsv): three dates and places
// drawn by a seeded generator, each a row
//   launch  case year month day hour minute lat_deg lon_deg
// followed by the bodies and the same stars at that date and place
//   body    case name az_deg el_deg
//   star    case name az_deg el_deg
//
//   NODE_PATH=/tmp/oracle/node_modules node tools/whatsup_oracle.js launch > tests/app/data/whatsup_launch_oracle.tsv
//
// With the argument "quarters" it writes the moments of the Moon's quarters
// (tests/info/data/moon_quarters.tsv: eight in a row from the start of 1950,
// 2025 and 2080), each a row
//   quarter n jd_ut      n: 0 new, 1 first quarter, 2 full, 3 last quarter
//
//   NODE_PATH=/tmp/oracle/node_modules node tools/whatsup_oracle.js quarters > tests/info/data/moon_quarters.tsv
//
// With the argument "quarteryear" it writes the Moon's quarters through the
// year 2041 (tests/info/data/moon_quarters_2041.tsv), each a row
//   quarter n jd_ut phase_2d_before_deg phase_2d_after_deg
// the last two the Moon's phase angle (ecliptic longitude less the Sun's,
// geocentric) two days before and after.
//
//   NODE_PATH=/tmp/oracle/node_modules node tools/whatsup_oracle.js quarteryear > tests/info/data/moon_quarters_2041.tsv
//
// With the argument "firststart" it writes the places of the bodies at a
// first start in three time zones (tests/app/data/first_sky_oracle.tsv): each
// zone's principal city (its place in tzdata's zone1970.tab) at an evening
// moment, a row
//   start   case zone unix_seconds lat_deg lon_deg
// followed by the bodies there
//   body    case name az_deg el_deg
//
//   NODE_PATH=/tmp/oracle/node_modules node tools/whatsup_oracle.js firststart > tests/app/data/first_sky_oracle.tsv
//
// Every Julian date is taken as universal time, as the program does; the
// observer stands at height 0. Azimuth (from north through east) and
// elevation are geometric: no refraction. Rows, tab-separated:
//   site   name lat_deg lon_deg
//   body   site jd name ra_h dec_deg az_deg el_deg   topocentric, true equator of date
//   star   site jd name ra2000_rad dec2000_rad az_deg el_deg
//                      a J2000 direction (as the chart's table holds it),
//                      turned to the true equator of date by the engine

const A = require('astronomy-engine');

const J2000 = 2451545.0;
const out = [];
const row = (...fields) => out.push(fields.join('\t'));
const fmt = (x, d = 6) => x.toFixed(d);

const sites = [
  ['paris', 48.8566, 2.3522],
  ['sydney', -33.8688, 151.2093],
  ['quito', -0.1807, -78.4678],
  ['tromso', 69.6492, 18.9553],
];
const dates = [
  2433356.375,   // 1950-03-16 21:00 UT
  2460848.416667,// 2025-06-21 22:00
  2480696.625,   // 2080-11-05 03:00
];
const bodies = ['Sun', 'Moon', 'Mercury', 'Venus', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Pluto'];
// J2000 right ascension and declination (radians) of figure stars of the chart's table.
const stars = [
  ['Sirius', 1.7677951301260004, -0.29175098309262415],
  ['Betelgeuse', 1.549728457394073, 0.12927828302447197],
  ['Rigel', 1.372430930659481, -0.14314492393156691],
  ['Vega', 4.87356490081861, 0.6769032611057249],
  ['Polaris', 0.6624309909481879, 1.5579524488294703],
  ['Arcturus', 3.7335263053914263, 0.3347960384345603],
  ['Capella', 1.3818173113767067, 0.8028165493323517],
  ['Canopus', 1.675306642404317, -0.919713466643176],
  ['Acrux', 3.257650067530408, -1.101287050045154],
  ['Antares', 4.317105066063762, -0.46132542788714115],
  ['Altair', 5.195771879358536, 0.15478103405461313],
  ['Deneb', 5.416768959904561, 0.7902903212907884],
  ['Fomalhaut', 6.011135600683474, -0.5170049216842643],
];

// The place of a body and of a J2000 direction (radians) for an observer at a time.
function bodyPlace(b, t, observer) {
  const eq = A.Equator(A.Body[b], t, observer, true, true);
  return [eq, A.Horizon(t, observer, eq.ra, eq.dec, null)];
}
function starPlace(ra, dec, t, observer) {
  const v = A.VectorFromSphere(new A.Spherical(dec * 180 / Math.PI, ra * 180 / Math.PI, 1), t);
  const eqd = A.EquatorFromVector(A.RotateVector(A.Rotation_EQJ_EQD(t), v));
  return A.Horizon(t, observer, eqd.ra, eqd.dec, null);
}

if (process.argv[2] === 'quarters') {
  for (const year of [1950, 2025, 2080]) {
    let q = A.SearchMoonQuarter(A.MakeTime(new Date(Date.UTC(year, 0, 1))));
    for (let i = 0; i < 8; ++i, q = A.NextMoonQuarter(q)) row('quarter', q.quarter, fmt(q.time.ut + J2000, 6));
  }
  process.stdout.write(out.join('\n') + '\n');
  process.exit(0);
}

if (process.argv[2] === 'quarteryear') {
  let q = A.SearchMoonQuarter(A.MakeTime(new Date(Date.UTC(2041, 0, 1))));
  for (; q.time.date.getUTCFullYear() === 2041; q = A.NextMoonQuarter(q))
    row('quarter', q.quarter, fmt(q.time.ut + J2000, 6), fmt(A.MoonPhase(q.time.AddDays(-2)), 3),
        fmt(A.MoonPhase(q.time.AddDays(2)), 3));
  process.stdout.write(out.join('\n') + '\n');
  process.exit(0);
}

if (process.argv[2] === 'firststart') {
  const dms = (d, m, s) => d + m / 60 + s / 3600;
  const starts = [
    // zone, moment (UT), the zone's city as zone1970.tab places it
    ['Asia/Tokyo', Date.UTC(2026, 11, 17, 11, 21), dms(35, 39, 16), dms(139, 44, 41)],       // 20:21 JST
    ['America/New_York', Date.UTC(2026, 11, 18, 2, 0), dms(40, 42, 51), -dms(74, 0, 23)],     // 21:00 EST
    ['Pacific/Auckland', Date.UTC(2026, 11, 17, 9, 30), -dms(36, 52, 0), dms(174, 46, 0)],   // 22:30 NZDT
  ];
  starts.forEach(([zone, ms, lat, lon], c) => {
    row('start', c, zone, ms / 1000, fmt(lat, 6), fmt(lon, 6));
    const observer = new A.Observer(lat, lon, 0);
    const t = A.MakeTime(new Date(ms));
    for (const b of bodies) {
      const [, hor] = bodyPlace(b, t, observer);
      row('body', c, b.toLowerCase(), fmt(hor.azimuth), fmt(hor.altitude));
    }
  });
  process.stdout.write(out.join('\n') + '\n');
  process.exit(0);
}

if (process.argv[2] === 'launch') {
  // mulberry32: the same three cases on every run.
  let seed = 20260321;
  const random = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let x = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    x = (x + Math.imul(x ^ (x >>> 7), 61 | x)) ^ x;
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
  for (let c = 0; c < 3; ++c) {
    // 1900 to 2099, whole minutes of universal time; latitudes 60 S to 65 N.
    const date = new Date(Date.UTC(1900, 0, 1) + Math.floor(random() * 200 * 365.25 * 1440) * 60000);
    const lat = Math.round((-60 + 125 * random()) * 100) / 100;
    const lon = Math.round((-180 + 360 * random()) * 100) / 100;
    row('launch', c, date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate(), date.getUTCHours(),
        date.getUTCMinutes(), fmt(lat, 2), fmt(lon, 2));
    const observer = new A.Observer(lat, lon, 0);
    const t = A.MakeTime(date);
    for (const b of bodies) {
      const [, hor] = bodyPlace(b, t, observer);
      row('body', c, b.toLowerCase(), fmt(hor.azimuth), fmt(hor.altitude));
    }
    for (const [name, ra, dec] of stars) {
      const hor = starPlace(ra, dec, t, observer);
      row('star', c, name, fmt(hor.azimuth), fmt(hor.altitude));
    }
  }
  process.stdout.write(out.join('\n') + '\n');
  process.exit(0);
}

for (const [name, lat, lon] of sites) row('site', name, fmt(lat, 4), fmt(lon, 4));
for (const [site, lat, lon] of sites) {
  const observer = new A.Observer(lat, lon, 0);
  for (const jd of dates) {
    const t = A.MakeTime(jd - J2000);
    for (const b of bodies) {
      const eq = A.Equator(A.Body[b], t, observer, true, true);
      const hor = A.Horizon(t, observer, eq.ra, eq.dec, null);
      row('body', site, fmt(jd, 6), b.toLowerCase(), fmt(eq.ra, 8), fmt(eq.dec, 7), fmt(hor.azimuth), fmt(hor.altitude));
    }
    for (const [name, ra, dec] of stars) {
      const v = A.VectorFromSphere(new A.Spherical(dec * 180 / Math.PI, ra * 180 / Math.PI, 1), t);
      const eqd = A.EquatorFromVector(A.RotateVector(A.Rotation_EQJ_EQD(t), v));
      const hor = A.Horizon(t, observer, eqd.ra, eqd.dec, null);
      row('star', site, fmt(jd, 6), name, ra, dec, fmt(hor.azimuth), fmt(hor.altitude));
    }
  }
}
process.stdout.write(out.join('\n') + '\n');
