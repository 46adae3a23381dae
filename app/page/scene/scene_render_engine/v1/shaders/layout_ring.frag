#version 440

// A progress ring drawn in one pass: the full track and, over it, the arc
// of `sweep` (0..1 of a turn) from the top, clockwise, with round ends. Both
// are rings of `thickness` around the box's centre at `radius` (in item
// units; `box` is the item's size, `pixel` one device pixel in item units).
// Each pixel is sampled at four points of the usual four-sample pattern, so
// the edges are smoothed as a four-sample multisampled drawing would be;
// changing the sweep changes two numbers and draws no new geometry.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 box;
    float pixel;
    float radius;
    float thickness;
    float sweep;
    vec4 strokeColor;
    vec4 trackColor;
};

const float TURN = 6.28318530718;

// 1 where `p` (relative to the centre) is on the track, else 0.
float onTrack(vec2 p) {
    return abs(length(p) - radius) <= thickness * 0.5 ? 1.0 : 0.0;
}

// 1 where `p` is on the arc or its round ends, else 0.
float onArc(vec2 p, vec2 endPoint) {
    const float halfWidth = thickness * 0.5;
    // Clockwise from the top: 0 at the top, a quarter turn at the right.
    float angle = atan(p.x, -p.y);
    if (angle < 0.0)
        angle += TURN;
    if (angle <= sweep * TURN && abs(length(p) - radius) <= halfWidth)
        return 1.0;
    if (distance(p, vec2(0.0, -radius)) <= halfWidth || distance(p, endPoint) <= halfWidth)
        return 1.0;
    return 0.0;
}

void main() {
    const vec2 centre = qt_TexCoord0 * box - box * 0.5;
    const float end = sweep * TURN;
    const vec2 endPoint = radius * vec2(sin(end), -cos(end));
    // The standard four-sample positions, in pixels from the pixel's centre.
    const vec2 samples[4] = vec2[4](vec2(-0.125, -0.375), vec2(0.375, -0.125), vec2(-0.375, 0.125), vec2(0.125, 0.375));
    // Each sample is the arc laid over the track (the colours come
    // premultiplied); the pixel is their mean.
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        const vec2 p = centre + samples[i] * pixel;
        const vec4 under = trackColor * onTrack(p);
        const float over = sweep > 0.0 ? onArc(p, endPoint) : 0.0;
        sum += strokeColor * over + under * (1.0 - strokeColor.a * over);
    }
    fragColor = sum * (0.25 * qt_Opacity);
}
