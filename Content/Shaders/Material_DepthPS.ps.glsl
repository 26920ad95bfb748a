// Depth only (colour writes are off in the passes that use it): a transparent mesh lays down its
// nearest surface first, so that its lit passes blend that surface alone. Texels without any
// opacity (alphaMaskFactor is 1 during these passes) hide nothing.
uniform vec4 diffuseColor;
uniform vec4 alphaMaskFactor;

void main() {
    CLIP_TEST();
    vec4 surface = SURFACE_COLOUR();
#if defined(TEXTURED)
    if (surface.a * alphaMaskFactor.x <= 0.0) {
        discard;
    }
#endif
    gl_FragColor = surface;
}
