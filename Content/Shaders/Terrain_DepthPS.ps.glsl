// The solid first pass leaves black with no alpha: nothing laid yet, all room left for the
// layers. A pass that writes alpha alone clears only the room before another light's layers.
void main() {
    CLIP_TEST();
    gl_FragColor = vec4(0.0);
}
