// Casters seen from the light: objectToScreenMatrix holds the light's matrix.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
#if defined(TEXTURED)
attribute vec2 texCoord0;
#endif

void main() {
#if defined(TEXTURED)
    vTexCoord = texCoord0;
#endif
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
