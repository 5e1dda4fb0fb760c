#!/usr/bin/env node
// Writes the reference places of the narrow-field body tests
// (tests/app/data/body_places.tsv), computed with the npm package
// astronomy-engine (MIT licence). The tests read the committed file; Node is
// only needed to make it again:
//
//   mkdir -p /tmp/oracle && (cd /tmp/oracle && npm install astronomy-engine)
//   NODE_PATH=/tmp/oracle/node_modules node tools/body_place_oracle.js > tests/app/data/body_places.tsv
//
// Dates are universal time (the engine adds its own Delta T). The observer
// stands at height 0. Directions are topocentric and apparent: light time,
// aberration and the true equator of date, no refraction. Rows, tab-separated:
//   body  name year month day hour minute lat_deg lon_deg ra_h dec_deg

const A = require('astronomy-engine');

const paris = [48.8566, 2.3522];
const rows = [
  // An evening with Mars and Jupiter high over Paris.
  ['mars', A.Body.Mars, [2025, 3, 5, 20, 0]],
  ['jupiter', A.Body.Jupiter, [2025, 3, 5, 20, 0]],
  // A morning with both planets in the east.
  ['mars', A.Body.Mars, [2026, 10, 22, 3, 0]],
  ['jupiter', A.Body.Jupiter, [2026, 10, 22, 3, 0]],
];
// The Moon, two and a half days after the first full Moon from February on (a
// gibbous disc whose bright limb spans more than half a circle, in Virgo or
// Libra, away from the Milky Way), from 1905 to 2099 (Delta T from 4 s to
// 200 s), over Paris and Sydney; times to the whole minute.
const sydney = [-33.8688, 151.2093];
for (const year of [1905, 1950, 2000, 2026, 2060, 2099]) {
  const full = A.SearchMoonPhase(180, A.MakeTime(new Date(Date.UTC(year, 1, 1))), 40);
  const date = full.AddDays(2.5).date;
  date.setUTCSeconds(0, 0);
  const d = [date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate(), date.getUTCHours(), date.getUTCMinutes()];
  for (const place of [paris, sydney]) rows.push(['moon', A.Body.Moon, d, place]);
}
const out = [];
for (const [name, body, d, place = paris] of rows) {
  const observer = new A.Observer(place[0], place[1], 0);
  const time = A.MakeTime(new Date(Date.UTC(d[0], d[1] - 1, d[2], d[3], d[4])));
  const eq = A.Equator(body, time, observer, true, true);
  out.push(['body', name, ...d, place[0], place[1], eq.ra.toFixed(9), eq.dec.toFixed(9)].join('\t'));
}
console.log(out.join('\n'));
