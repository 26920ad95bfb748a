// Grass blades: quads standing on the ground whose upper corners (v = 0) lean by the spring
// displacement of their block.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
attribute vec3 normal;
attribute vec2 texCoord0;
attribute vec2 texCoord1;
varying vec2 vTexCoord;
varying float vShade;

void main() {
    vec3 p = position;
    p.xz += texCoord1 * (1.0 - texCoord0.y);
    vTexCoord = texCoord0;
    vShade = 0.6 + 0.4 * (1.0 - texCoord0.y);
    gl_Position = ProjectionToClip(vec4(p, 1.0) * objectToScreenMatrix);
}
