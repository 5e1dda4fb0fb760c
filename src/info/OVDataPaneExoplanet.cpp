/*
 * Asks the object for its aim record under the exoplanet data type.
 */
#include "info/OVDataPaneExoplanet.h"

ObjectRecord exoplanetAimRecord(const SkyObject& object) {  // offered
  return object.aimRecord(OVDataTypeExoplanet);
}
