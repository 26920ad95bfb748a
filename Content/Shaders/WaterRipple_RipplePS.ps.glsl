// A thin bright ring at the edge of the quad, lit by the sky and the sun, added over the water.
uniform vec3 skyAmbientColor;
uniform vec3 lightColor;
uniform vec3 lightDirection;
varying vec2 vTexCoord;
varying float vFade;

void main() {
    float r = length(vTexCoord);
    float ring = smoothstep(0.72, 0.9, r) * (1.0 - smoothstep(0.9, 1.0, r));
    vec3 light = saturate(skyAmbientColor + lightColor * max(lightDirection.y, 0.0));
    gl_FragColor = vec4(light, ring * vFade);
}
