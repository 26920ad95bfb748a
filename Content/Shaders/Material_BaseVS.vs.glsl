// Scene geometry with normals: the position on screen, and position and normal in scene space;
// meshes (TEXTURED) also pass on their texture coordinates and vertex colour.
uniform mat4 objectToScreenMatrix;
uniform mat4 objectToWorldMatrix;
attribute vec3 position;
attribute vec3 normal;
#if defined(TEXTURED)
attribute vec2 texCoord0;
attribute vec4 vertexColor;
#endif
varying vec3 vScenePos;
varying vec3 vNormal;

void main() {
    vScenePos = (vec4(position, 1.0) * objectToWorldMatrix).xyz;
    vNormal = (vec4(normal, 0.0) * objectToWorldMatrix).xyz;
#if defined(TEXTURED)
    vTexCoord = texCoord0;
    vColor = UnpackVertexColor(vertexColor);
#endif
    vec4 projected = vec4(position, 1.0) * objectToScreenMatrix;
    CLIP_DISTANCE(projected);
    gl_Position = ProjectionToClip(projected);
}
