#version 440

// A colour laid over `source` where it is drawn: the colour's share (its
// alpha) replaces the source's colour, and the source's alpha is kept.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
};

layout(binding = 1) uniform sampler2D source;

void main() {
    const vec4 pixel = texture(source, qt_TexCoord0);
    const vec3 below = pixel.rgb / max(pixel.a, 1.0 / 256.0);
    const vec3 above = color.rgb / max(color.a, 1.0 / 256.0);
    fragColor = vec4(mix(below, above, color.a) * pixel.a, pixel.a) * qt_Opacity;
}
