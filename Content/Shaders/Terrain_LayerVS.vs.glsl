// One texture layer of the ground: the layer's ground texture tiled over the region, faded by
// its opacity texture, which holds one texel per cell. The device stores that texture's rows
// bottom first, so row z of the mask lies at v = 1 - z / (H - 1).
uniform mat4 objectToScreenMatrix;
uniform vec2 textureOffset;
uniform vec2 textureScale;
attribute vec3 position;
attribute vec3 normal;
varying vec2 vBase;
varying vec2 vOpacity;
varying float vShade;

void main() {
    vBase = position.xz * TERRAIN_TILING + textureOffset;
    vOpacity = vec2(position.x * textureScale.x, 1.0 - position.z * textureScale.y);
    vShade = 0.45 + 0.55 * clamp(dot(normal, TERRAIN_LIGHT), 0.0, 1.0);
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
