// Particles: each particle arrives as four vertices at its centre; the corner says which one.
// The quad faces the camera (whose side and up axes are the first two rows of the matrix), is
// turned by the particle's rotation, and is drawn out along its axis when it is stretched.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
attribute vec2 texCoord0;
attribute vec4 texCoord1;
attribute vec4 texCoord2;
attribute vec4 vertexColor;
varying vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    vec3 side = normalize(objectToScreenMatrix[0].xyz);
    vec3 up = normalize(objectToScreenMatrix[1].xyz);
    vec3 facing = normalize(cross(side, up));
    vec3 axis = texCoord1.xyz - dot(texCoord1.xyz, facing) * facing;
    vec3 along = length(axis) > 0.0001 ? normalize(axis) : up;
    vec3 across = normalize(cross(along, facing));
    vec2 corner = texCoord0 - vec2(0.5);
    float s = sin(texCoord2.x);
    float c = cos(texCoord2.x);
    vec2 turned = vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
    float size = texCoord2.y * 2.0;
    float stretched = size * (1.0 + texCoord1.w * texCoord2.z);
    vec3 world = position + across * turned.x * size + along * turned.y * stretched;
    vColor = vertexColor;
    vTexCoord0 = vec2(texCoord0.x, 1.0 - texCoord0.y);
    gl_Position = ProjectionToClip(vec4(world, 1.0) * objectToScreenMatrix);
}
