// A ripple's quad on the water: the ring is drawn from the quad's texture coordinates, its fade
// comes as the vertex alpha.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
attribute vec2 texCoord0;
attribute vec4 vertexColor;
varying vec2 vTexCoord;
varying float vFade;

void main() {
    vTexCoord = texCoord0 * 2.0 - 1.0;
    vFade = vertexColor.w;
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
