#include "map/city_map.h"

void CityMap::loadMap(Device* dev) {
    device = dev;
}

void CityMap::draw() {}

void CityMap::collideWithCity(SceneObject&) {}
