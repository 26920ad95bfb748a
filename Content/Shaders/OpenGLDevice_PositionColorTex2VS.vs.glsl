attribute vec3 position;
attribute vec4 vertexColor;
attribute vec2 texCoord0;
attribute vec2 texCoord1;
varying vec4 vColor;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;

void main() {
    vColor = vertexColor;
    vTexCoord0 = texCoord0;
    vTexCoord1 = texCoord1;
    gl_Position = vec4(position, 1.0);
}
