// A wave's strip or quad on the water; the vertex alpha fades it in and out as it runs ashore.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
attribute vec2 texCoord0;
attribute vec4 vertexColor;
varying vec2 vTexCoord;
varying float vFade;

void main() {
    vTexCoord = texCoord0;
    vFade = vertexColor.w;
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
