// Skinned casters seen from the light: the vertex follows its bones as in the lit passes, and
// objectToScreenMatrix holds the light's matrix.
uniform mat4 objectToScreenMatrix;
uniform mat4 boneMatrix[24];
attribute vec3 position;
attribute vec4 blendWeights;
attribute vec4 blendIndices;
#if defined(TEXTURED)
attribute vec2 texCoord0;
#endif

void main() {
    mat4 bone = boneMatrix[int(blendIndices.x)] * blendWeights.x + boneMatrix[int(blendIndices.y)] * blendWeights.y +
                boneMatrix[int(blendIndices.z)] * blendWeights.z + boneMatrix[int(blendIndices.w)] * blendWeights.w;
    vec4 skinned = vec4((vec4(position, 1.0) * bone).xyz, 1.0);
#if defined(TEXTURED)
    vTexCoord = texCoord0;
#endif
    gl_Position = ProjectionToClip(skinned * objectToScreenMatrix);
}
