/*
 * Pairs constellation abbreviations with their English names and derives from them a table of
 * localised names. The English list is the single source: the localised table is filled from it on
 * the first request and then shared by reference. Since the English text is also the key of the
 * translation, changing a spelling here changes which translation is looked up.
 */
#include "catalogue/OVConstellationNames.h"

#include <mutex>

#include "platform/foundation/Localization.h"

// Serpens has two entries, SerCp and SerCd, one for each of its separate parts, so there is none
// under a plain "Ser". The pairs point at string literals, which live as long as the program.
const std::vector<std::pair<const char*, const char*>>& OVConstellationNames::englishNames() {
  // The English texts are the localisation keys as they stand
  // ("Capricorn", "Corona Australi", "Pisces Austrinus").
  static const std::vector<std::pair<const char*, const char*>> names = {
      {"And", "Andromeda"},
      {"Ant", "Antlia"},
      {"Aps", "Apus"},
      {"Aqr", "Aquarius"},
      {"Aql", "Aquila"},
      {"Ara", "Ara"},
      {"Ari", "Aries"},
      {"Aur", "Auriga"},
      {"Boo", "Bootes"},
      {"Cae", "Caelum"},
      {"Cnc", "Cancer"},
      {"Cam", "Camelopardalis"},
      {"CVn", "Canes Venatici"},
      {"CMa", "Canis Major"},
      {"CMi", "Canis Minor"},
      {"Cap", "Capricorn"},
      {"Car", "Carina"},
      {"Cas", "Cassiopeia"},
      {"Cen", "Centaurus"},
      {"Cep", "Cepheus"},
      {"Cet", "Cetus"},
      {"Cha", "Chamaeleon"},
      {"Cir", "Circinus"},
      {"Col", "Columba"},
      {"Com", "Coma Berenices"},
      {"CrA", "Corona Australi"},
      {"CrB", "Corona Borealis"},
      {"Crv", "Corvus"},
      {"Crt", "Crater"},
      {"Cru", "Crux"},
      {"Cyg", "Cygnus"},
      {"Del", "Delphinus"},
      {"Dor", "Dorado"},
      {"Dra", "Draco"},
      {"Equ", "Equuleus"},
      {"Eri", "Eridanus"},
      {"For", "Fornax"},
      {"Gem", "Gemini"},
      {"Gru", "Grus"},
      {"Her", "Hercules"},
      {"Hor", "Horologium"},
      {"Hya", "Hydra"},
      {"Hyi", "Hydrus"},
      {"Ind", "Indus"},
      {"Lac", "Lacerta"},
      {"Leo", "Leo"},
      {"LMi", "Leo Minor"},
      {"Lep", "Lepus"},
      {"Lib", "Libra"},
      {"Lup", "Lupus"},
      {"Lyn", "Lynx"},
      {"Lyr", "Lyra"},
      {"Men", "Mensa"},
      {"Mic", "Microscopium"},
      {"Mon", "Monoceros"},
      {"Mus", "Musca"},
      {"Nor", "Norma"},
      {"Oct", "Octans"},
      {"Oph", "Ophiuchus"},
      {"Ori", "Orion"},
      {"Pav", "Pavo"},
      {"Peg", "Pegasus"},
      {"Per", "Perseus"},
      {"Phe", "Phoenix"},
      {"Pic", "Pictor"},
      {"Psc", "Pisces"},
      {"PsA", "Pisces Austrinus"},
      {"Pup", "Puppis"},
      {"Pyx", "Pyxis"},
      {"Ret", "Reticulum"},
      {"Sge", "Sagitta"},
      {"Sgr", "Sagittarius"},
      {"Scl", "Sculptor"},
      {"Sco", "Scorpius"},
      {"Sct", "Scutum"},
      {"SerCp", "Serpens Caput"},
      {"SerCd", "Serpens Cauda"},
      {"Sex", "Sextans"},
      {"Tau", "Taurus"},
      {"Tel", "Telescopium"},
      {"Tri", "Triangulum"},
      {"TrA", "Triangulum Australe"},
      {"Tuc", "Tucana"},
      {"UMa", "Ursa Major"},
      {"UMi", "Ursa Minor"},
      {"Vel", "Vela"},
      {"Vir", "Virgo"},
      {"Vol", "Volans"},
      {"Vul", "Vulpecula"},
  };
  return names;
}

const ov::Dict& OVConstellationNames::getLocalizedNames() {
  static ov::Dict table;
  static std::once_flag once;
  // One thread fills the table while others arriving meanwhile wait; after that it is only read
  // here, so later calls need no lock. The names stay as localised at that first call, even if the
  // language changes afterwards.
  std::call_once(once, [] {
    // The pair "Cap", "Capricorn" stores the localised text of "Capricorn" under "Cap".
    for (const auto& [abbr, english] : englishNames()) table[abbr] = ov::localized(english);
  });
  return table;
}
