// The depth is what the map keeps; the colour is written as depth too for the targets that
// sample colour. A dissolving caster loses its shadow where it loses its surface.
void main() {
#if defined(DISSOLVE)
    DISSOLVE_CLIP(DISSOLVE_NOISE());
#endif
    gl_FragColor = vec4(gl_FragCoord.z, gl_FragCoord.z, gl_FragCoord.z, 1.0);
}
