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
    vec4 sum = vec4(0.0);
    float total = 0.0;
    // A constant bound keeps the loop valid for every shading language the
    // shader is translated to; `taps` is at most 64.
    for (int i = -64; i <= 64; ++i) {
        if (i < -n || i > n)
            continue;
        const float w = exp(-float(i * i) / (2.0 * d * d));
        sum += w * texture(source, qt_TexCoord0 + dirstep * float(i));
        total += w;
    }
    fragColor = sum * (qt_Opacity / total);
}
