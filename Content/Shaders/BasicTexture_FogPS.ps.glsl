// The explored-map grid as fog: the cells are the texture's alpha (1 unexplored), and a cell above
// 150 of 255 counts as unexplored, so the fog closes in between 120 and 180. The grid's row 0 is
// the region's far edge while the quad's v runs from its near edge, so v is read upwards. The
// vertices' green and blue repeat the texture coordinates; the fog itself is black.
uniform sampler2D sampler0;
varying vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    float cell = texture2D(sampler0, vec2(vTexCoord0.x, 1.0 - vTexCoord0.y)).a;
    gl_FragColor = vec4(0.0, 0.0, 0.0, vColor.a * 0.92 * smoothstep(120.0 / 255.0, 180.0 / 255.0, cell));
}
