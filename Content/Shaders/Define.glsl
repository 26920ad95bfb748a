// Where the driver offers it, shadow maps compare depth in the sampler; the directive must come
// before anything else.
#extension GL_EXT_shadow_samplers : enable
// Shared by every standard shader stage, vertex and fragment alike. One precision for both
// stages, so a uniform declared in both agrees.
precision highp float;

#define saturate(x) clamp((x), 0.0, 1.0)
