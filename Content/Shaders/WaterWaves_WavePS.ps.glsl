// The wave's texture, lit by the sky and the sun, faded by the wave's own alpha.
uniform sampler2D sampler0;
uniform vec3 skyAmbientColor;
uniform vec3 lightColor;
uniform vec3 lightDirection;
varying vec2 vTexCoord;
varying float vFade;

void main() {
    vec4 texel = texture2D(sampler0, vTexCoord);
    vec3 light = saturate(skyAmbientColor + lightColor * max(lightDirection.y, 0.0)) * 1.5;
    gl_FragColor = vec4(texel.rgb * light, texel.a * vFade);
}
