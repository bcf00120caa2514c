/*
 * Colours travel as triples of doubles in sRGB with 1 as full scale. Simulate, Luminance and ToLab
 * each undo the display curve first through ToLinear, so they take display values, never linear
 * ones. Simulate also returns display values, so its result can go straight into ContrastRatio or
 * DeltaE2000 to judge a pair as a colour-blind viewer sees it. Nothing here keeps state, so calls
 * may come in any order.
 */
#pragma once
// Telling colours apart, for tests over the game's palettes: CIEDE2000 differences of display (sRGB)
// colours, colour-blind views by Machado, Oliveira and Fernandes (2009) at severity 1.0 (applied to linear
// RGB), and the luminance contrast ratio of the accessibility guidelines.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/math.h"

namespace testing_support {

using Rgb = std::array<double, 3>;

inline Rgb ToRgb(engine::Rgba c) {
    return {c.r, c.g, c.b};
}
inline double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline double ToDisplay(double c) {
    // The matrices in Simulate have negative terms, so a mix can leave 0..1: pure red under
    // protanopia gives blue -0.003882, which becomes 0 here.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// The values index kNames and kMatrices, so all three must keep the same order.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr Vision kVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                      Vision::Tritanopia};
inline const char* Name(Vision v) {
    constexpr const char* kNames[] = {"normal", "protanopia", "deuteranopia", "tritanopia"};
    return kNames[static_cast<int>(v)];
}

// The colour as seen with `vision`.
inline Rgb Simulate(Rgb c, Vision vision) {
    using M = std::array<std::array<double, 3>, 3>;
    // Each row sums to 1 within rounding, so greys stay grey in every view.
    static constexpr M kMatrices[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
        {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
        {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
    };
    const M& m = kMatrices[static_cast<int>(vision)];
    const Rgb l{ToLinear(c[0]), ToLinear(c[1]), ToLinear(c[2])};
    Rgb out{};
    for (int i = 0; i < 3; ++i)
        out[i] = ToDisplay(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
    return out;
}

// Relative luminance (0 black .. 1 white).
inline double Luminance(Rgb c) {
    return 0.2126 * ToLinear(c[0]) + 0.7152 * ToLinear(c[1]) + 0.0722 * ToLinear(c[2]);
}
// The order of the arguments doesn't matter: black and white give 1.05 / 0.05 = 21, equal colours
// give 1.
inline double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIE L*a*b* under D65.
inline Rgb ToLab(Rgb c) {
    const double r = ToLinear(c[0]), g = ToLinear(c[1]), b = ToLinear(c[2]);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The straight piece near zero replaces the cube root where it is too steep; black gives f =
    // 16/116, hence L* = 0.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The difference of two L*a*b* colours.
inline double DeltaE2000Lab(Rgb p, Rgb q) {
    constexpr double kPi = 3.14159265358979323846;
    auto rad = [](double d) { return d * kPi / 180; };
    const double cBar = (std::hypot(p[1], p[2]) + std::hypot(q[1], q[2])) / 2;
    // Stretches a* for dull colours: by 1.5 at zero chroma, by almost nothing at high chroma.
    const double g = 0.5 * (1 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
    const double cp1 = std::hypot(a1, p[2]), cp2 = std::hypot(a2, q[2]);
    auto hue = [](double b, double a) {
        const double h = std::atan2(b, a) * 180 / kPi;
        return h < 0 ? h + 360 : h;
    };
    // A grey has no hue, so it gets 0 and the hue steps below are skipped for it.
    const double h1 = cp1 == 0 ? 0 : hue(p[2], a1), h2 = cp2 == 0 ? 0 : hue(q[2], a2);
    double dh = 0;
    if (cp1 * cp2 != 0) {
        // Takes the short way round the circle: hues 350 and 10 give -340, then 20.
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dL = q[0] - p[0], dC = cp2 - cp1;
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2));
    const double lBar = (p[0] + q[0]) / 2, cpBar = (cp1 + cp2) / 2;
    // With a grey in the pair the sum is simply the other colour's hue. Otherwise the mean lies on
    // the shorter arc: 350 and 10 give 0, not 180.
    double hBar = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            hBar = (h1 + h2) / 2;
        else
            hBar = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(hBar - 30)) + 0.24 * std::cos(rad(2 * hBar)) +
                     0.32 * std::cos(rad(3 * hBar + 6)) - 0.20 * std::cos(rad(4 * hBar - 63));
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double rC = 2 * std::sqrt(std::pow(cpBar, 7) / (std::pow(cpBar, 7) + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sC = 1 + 0.045 * cpBar, sH = 1 + 0.015 * cpBar * t;
    // Couples the chroma and hue terms, with real weight only for strong colours near hue 275, the
    // blues.
    const double rT = -std::sin(rad(2 * dTheta)) * rC;
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) +
                     rT * (dC / sC) * (dH / sH));
}

// The difference of two display colours.
inline double DeltaE2000(Rgb c1, Rgb c2) {
    return DeltaE2000Lab(ToLab(c1), ToLab(c2));
}

}  // namespace testing_support
