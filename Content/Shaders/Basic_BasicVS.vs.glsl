// Untextured, vertex-coloured geometry of the primitive drawer and the debug shapes.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
attribute vec4 vertexColor;
varying vec4 vColor;

void main() {
    vColor = UnpackVertexColor(vertexColor);
    // The matrix arrives row by row, so the vector multiplies it from the left.
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
