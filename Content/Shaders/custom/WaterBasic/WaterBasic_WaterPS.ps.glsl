// The water's colour: its own colour where it is seen from above, the reflection where it is seen
// at a grazing angle, both rippled by the noise texture that moves over it. REFLECT samples the
// planar reflection drawn this frame (by screen position); elsewhere, and where the reflection
// drew nothing, the sky texture stands in for it.
precision highp float;

uniform sampler2D sampler0;
uniform sampler2D sampler1;
#if defined(REFLECT)
uniform sampler2D sampler2;
#endif
uniform vec3 groundAmbientColor;
uniform vec3 skyAmbientColor;
uniform float surfaceParams;
varying vec2 vBump0;
varying vec2 vBump1;
varying vec3 vToEye;
varying vec4 vScreen;
varying float vAlpha;

float Height(vec2 uv) {
    return texture2D(sampler1, uv).a;
}

void main() {
    const float step = 1.0 / 64.0;
    float h0 = Height(vBump0) + Height(vBump1);
    float hx = Height(vBump0 + vec2(step, 0.0)) + Height(vBump1 + vec2(step, 0.0));
    float hz = Height(vBump0 + vec2(0.0, step)) + Height(vBump1 + vec2(0.0, step));
    vec3 n = normalize(vec3((h0 - hx) * 2.0, 1.0, (h0 - hz) * 2.0));
    vec3 eye = normalize(vToEye);
    float facing = clamp(dot(n, eye), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, max(surfaceParams, 0.01));

    vec3 r = reflect(-eye, n);
    vec2 skyUv = vec2(atan(r.z, r.x) * 0.15915494 + 0.5, 1.0 - clamp(r.y, 0.0, 1.0));
    vec3 reflected = texture2D(sampler0, skyUv).rgb;
#if defined(REFLECT)
    vec2 screen = vScreen.xy / vScreen.w * vec2(0.5, -0.5) + vec2(0.5) + n.xz * 0.03;
    vec4 mirrored = texture2D(sampler2, screen);
    reflected = mix(reflected, mirrored.rgb, mirrored.a);
#endif
    vec3 colour = groundAmbientColor + skyAmbientColor * reflected * (0.35 + 0.65 * fresnel);
    gl_FragColor = vec4(colour, clamp(vAlpha * (0.8 + 0.2 * fresnel), 0.0, 1.0));
}
