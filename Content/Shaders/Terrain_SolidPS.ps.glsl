// The depth pass of the ground. It leaves no colour and an alpha of 0, under which the layers
// are then laid from the top one down (each blended in where the ones above left room).
varying float vShade;

void main() {
    gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0 * vShade);
}
