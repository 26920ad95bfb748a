// Scene geometry with normals: the position on screen, and position and normal in scene space.
uniform mat4 objectToScreenMatrix;
uniform mat4 objectToWorldMatrix;
attribute vec3 position;
attribute vec3 normal;
varying vec3 vScenePos;
varying vec3 vNormal;

void main() {
    vScenePos = (vec4(position, 1.0) * objectToWorldMatrix).xyz;
    vNormal = (vec4(normal, 0.0) * objectToWorldMatrix).xyz;
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
