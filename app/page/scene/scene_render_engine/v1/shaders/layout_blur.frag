#version 440

// One pass of a Gaussian blur: `taps` texels on each side of the pixel along
// `dirstep` (one texel in the pass's direction), each weighted by the normal
// curve of `deviation`. Two passes (across, then down) make the blur.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 dirstep;
    float deviation;
    float taps;
};

layout(binding = 1) uniform sampler2D source;

void main() {
    const int n = int(taps);
    const float d = max(0.00001, deviation);
    // The weights exp(-i² / 2d²) one after another without an exp per
    // texel: w(i + 1) = w(i) · q^(2i + 1) with q = exp(-1 / 2d²). Two
    // neighbouring texels are read with one filtered read between them,
    // placed by their weights.
    float weight = 1.0;
    float ratio = exp(-0.5 / (d * d));
    const float ratioFactor = ratio * ratio;
    vec4 sum = texture(source, qt_TexCoord0);
    float total = 1.0;
    for (int i = 1; i <= n; i += 2) {
        weight *= ratio;
        ratio *= ratioFactor;
        const float first = weight;
        float second = 0.0;
        if (i < n) {
            weight *= ratio;
            ratio *= ratioFactor;
            second = weight;
        }
        const float pair = first + second;
        if (pair <= 0.0)
            break; // the rest weigh nothing
        const vec2 offset = dirstep * ((float(i) * first + float(i + 1) * second) / pair);
        sum += pair * (texture(source, qt_TexCoord0 - offset) + texture(source, qt_TexCoord0 + offset));
        total += 2.0 * pair;
    }
    fragColor = sum * (qt_Opacity / total);
}
