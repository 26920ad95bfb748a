attribute vec3 position;
attribute vec4 vertexColor;
attribute vec2 texCoord0;
varying vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    vColor = vertexColor;
    vTexCoord0 = texCoord0;
    gl_Position = vec4(position, 1.0);
}
