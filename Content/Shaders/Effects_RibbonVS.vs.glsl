// Ribbons of line effects and weapon trails, and decal triangles: positions already in scene
// space, texture coordinates and a packed colour per vertex.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
attribute vec2 texCoord0;
attribute vec4 vertexColor;
varying vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    vColor = UnpackVertexColor(vertexColor);
    vTexCoord0 = texCoord0;
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
