// Shared by the terrain ground programs: the fixed key light of their slope shading and the
// tiling of the ground textures (one repeat every four units).
#define TERRAIN_LIGHT normalize(vec3(0.4, 0.8, 0.3))
#define TERRAIN_TILING 0.25
