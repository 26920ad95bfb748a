// The depth is what the map keeps; the colour is written as depth too for the targets that
// sample colour.
void main() {
    gl_FragColor = vec4(gl_FragCoord.z, gl_FragCoord.z, gl_FragCoord.z, 1.0);
}
