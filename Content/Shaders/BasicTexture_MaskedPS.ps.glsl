// A scene view's picture cut to the shape of a mask: the scene's colour with the mask's alpha as its
// own, so that outside the shape the window behind shows through. The scene's surface lies bottom
// row first, so it is read upwards; the mask is an ordinary picture.
uniform sampler2D sampler0;
uniform sampler2D sampler1;
varying vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    vec3 scene = texture2D(sampler0, vec2(vTexCoord0.x, 1.0 - vTexCoord0.y)).rgb;
    gl_FragColor = vColor * vec4(scene, texture2D(sampler1, vTexCoord0).a);
}
