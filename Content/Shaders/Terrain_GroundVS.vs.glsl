// The ground's layers, plugs and tiles: the vertex in region space (a tile's own mesh is placed
// by its matrix; the ground's and a plug's matrix is the identity), the layer's ground texture
// tiled over the region and its opacity texture, which holds one texel per cell. The device
// stores that texture's rows bottom first, so row z of the mask lies at v = 1 - z / (H - 1).
uniform mat4 objectToScreenMatrix;
uniform mat4 objectToRegionMatrix;
uniform vec3 regionToSceneOffset;
uniform vec2 textureOffset;
uniform vec2 textureScale;
attribute vec3 position;
attribute vec3 normal;
varying vec2 vBase;
varying vec2 vOpacity;
varying vec3 vScenePos;
varying vec3 vNormal;

void main() {
    vec3 regionPos = (vec4(position, 1.0) * objectToRegionMatrix).xyz;
    vBase = regionPos.xz * TERRAIN_TILING + textureOffset;
    vOpacity = vec2(regionPos.x * textureScale.x, 1.0 - regionPos.z * textureScale.y);
    vScenePos = regionPos + regionToSceneOffset;
    vNormal = (vec4(normal, 0.0) * objectToRegionMatrix).xyz;
    vec4 projected = vec4(position, 1.0) * objectToScreenMatrix;
    CLIP_DISTANCE(projected);
    gl_Position = ProjectionToClip(projected);
}
