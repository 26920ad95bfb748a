// Textured, vertex-coloured geometry of the primitive drawer.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
attribute vec2 texCoord0;
attribute vec4 vertexColor;
varying vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    vColor = UnpackVertexColor(vertexColor);
    vTexCoord0 = texCoord0;
    // The matrix arrives row by row, so the vector multiplies it from the left.
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
