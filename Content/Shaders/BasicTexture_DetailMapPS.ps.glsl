// A region's map picture, duller where the second texture (the ground seen on this visit, alpha 1
// where unseen) says the hero has not been this time. Both run with the picture: row 0 along the
// region's far edge.
uniform sampler2D sampler0;
uniform sampler2D sampler1;
varying vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    vec3 picture = texture2D(sampler0, vTexCoord0).rgb;
    float unseen = texture2D(sampler1, vTexCoord0).a;
    gl_FragColor = vec4(vColor.rgb * picture * (1.0 - 0.18 * unseen), 1.0);
}
