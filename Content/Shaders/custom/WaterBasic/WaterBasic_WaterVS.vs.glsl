// The surface of still and flowing water: layer blocks and river segments share it. The frame
// arrives cut to three rows, with the camera folded into the last one, so that it gives the
// offset from the camera with the vertical and depth axes turned over. The vertex colour holds
// the mask byte as alpha and the water's depth as whole units (second byte) and 255ths (first).
uniform mat4 objectToScreenMatrix;
uniform vec3 objectToWorldMatrix[4];
uniform vec2 textureScale;
uniform vec2 textureOffset;
uniform vec2 textureDirection;
uniform vec4 depthParams;
attribute vec3 position;
attribute vec2 texCoord0;
attribute vec2 normal;
attribute vec4 vertexColor;
varying vec2 vBump0;
varying vec2 vBump1;
varying vec3 vToEye;
varying vec4 vScreen;
varying float vAlpha;

void main() {
    vec3 e = position.x * objectToWorldMatrix[0] + position.y * objectToWorldMatrix[1] +
             position.z * objectToWorldMatrix[2] + objectToWorldMatrix[3];
    vToEye = vec3(-e.x, e.y, e.z);

    // The texture runs along the flow: the type's direction, turned by the vertex's flow pair.
    vec2 flow = normalize(normal + vec2(1e-4, 0.0));
    vec2 dir = vec2(textureDirection.x * flow.x - textureDirection.y * flow.y,
                    textureDirection.x * flow.y + textureDirection.y * flow.x);
    vec2 uv = texCoord0 * textureScale;
    vec2 along = vec2(dot(uv, dir), dot(uv, vec2(-dir.y, dir.x)));
    vBump0 = along + textureOffset;
    vBump1 = along * 1.7 + vec2(0.31, 0.17) - textureOffset * 0.6;

    float depth = vertexColor.y * 255.0 + vertexColor.x;
    float deep = clamp((depth - depthParams.x) * depthParams.y, 0.0, 1.0);
    vAlpha = vertexColor.w * mix(depthParams.z, depthParams.w, deep);

    vec4 projected = vec4(position, 1.0) * objectToScreenMatrix;
    vScreen = projected;
    gl_Position = vec4(projected.x, projected.y, projected.z * 2.0 - projected.w, projected.w);
}
