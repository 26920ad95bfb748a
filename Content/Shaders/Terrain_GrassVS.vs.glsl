// Grass blades: quads standing on the ground whose upper corners (v = 0) lean by the spring
// displacement of their block. Positions are in region space; the world matrix places the region
// in the scene.
uniform mat4 objectToScreenMatrix;
uniform mat4 objectToWorldMatrix;
attribute vec3 position;
attribute vec3 normal;
attribute vec2 texCoord0;
attribute vec2 texCoord1;
varying vec2 vTexCoord;
varying vec3 vScenePos;
varying vec3 vNormal;
varying float vShade;

void main() {
    vec3 p = position;
    p.xz += texCoord1 * (1.0 - texCoord0.y);
    vTexCoord = texCoord0;
    vScenePos = (vec4(p, 1.0) * objectToWorldMatrix).xyz;
    vNormal = (vec4(normal, 0.0) * objectToWorldMatrix).xyz;
    // The roots stand in the shade of the blades around them.
    vShade = 0.55 + 0.45 * (1.0 - texCoord0.y);
    gl_Position = ProjectionToClip(vec4(p, 1.0) * objectToScreenMatrix);
}
