// Layers arrive from the top one down, so each is laid under what is already there: the colour
// goes out premultiplied by the layer's opacity and the blend weights it by the room left.
uniform sampler2D sampler0;
uniform sampler2D sampler1;
varying vec2 vBase;
varying vec2 vOpacity;
varying float vShade;

void main() {
    vec4 base = texture2D(sampler0, vBase);
    float opacity = texture2D(sampler1, vOpacity).a;
    gl_FragColor = vec4(base.rgb * vShade * opacity, opacity);
}
