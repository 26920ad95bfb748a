// Shared by every standard shader stage, vertex and fragment alike. One precision for both
// stages, so a uniform declared in both agrees.
precision highp float;

#define saturate(x) clamp((x), 0.0, 1.0)
