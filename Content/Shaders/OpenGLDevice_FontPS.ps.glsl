// The atlas holds coverage in its one channel; the text colour comes as a constant.
uniform sampler2D sampler0;
uniform vec4 color;
varying vec2 vTexCoord0;

void main() {
    gl_FragColor = vec4(color.rgb, color.a * texture2D(sampler0, vTexCoord0).r);
}
