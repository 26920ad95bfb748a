// Skinned scene geometry: each vertex follows up to four bones of the draw's palette, blended by
// its weights, then lands on screen and in scene space as the static programs place it.
uniform mat4 objectToScreenMatrix;
uniform mat4 objectToWorldMatrix;
// One 3 x 4 bone frame a palette entry: its rows are the matrix's columns, the last one unused.
uniform mat4 boneMatrix[24];
attribute vec3 position;
attribute vec3 normal;
attribute vec4 blendWeights;
attribute vec4 blendIndices;
#if defined(TEXTURED)
attribute vec2 texCoord0;
attribute vec4 vertexColor;
#endif
varying vec3 vScenePos;
varying vec3 vNormal;

void main() {
    mat4 bone = boneMatrix[int(blendIndices.x)] * blendWeights.x + boneMatrix[int(blendIndices.y)] * blendWeights.y +
                boneMatrix[int(blendIndices.z)] * blendWeights.z + boneMatrix[int(blendIndices.w)] * blendWeights.w;
    vec4 skinned = vec4((vec4(position, 1.0) * bone).xyz, 1.0);
    vScenePos = (skinned * objectToWorldMatrix).xyz;
    vNormal = (vec4((vec4(normal, 0.0) * bone).xyz, 0.0) * objectToWorldMatrix).xyz;
#if defined(TEXTURED)
    vTexCoord = texCoord0;
    vColor = UnpackVertexColor(vertexColor);
#endif
    vec4 projected = skinned * objectToScreenMatrix;
    CLIP_DISTANCE(projected);
    gl_Position = ProjectionToClip(projected);
}
