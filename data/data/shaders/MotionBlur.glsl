#version 120
// Motion blur: the frame (Texture0) over a fading trail of the six frames
// before it (Texture1 the oldest, Texture6 the newest). The trail grows in
// over the effect's first half second ("time", in seconds).

uniform sampler2D Texture0;
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform sampler2D Texture3;
uniform sampler2D Texture4;
uniform sampler2D Texture5;
uniform sampler2D Texture6;
uniform float time;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 frame = texture2D(Texture0, uv);
    vec4 trail = frame * 0.28
               + texture2D(Texture6, uv) * 0.22
               + texture2D(Texture5, uv) * 0.16
               + texture2D(Texture4, uv) * 0.12
               + texture2D(Texture3, uv) * 0.10
               + texture2D(Texture2, uv) * 0.07
               + texture2D(Texture1, uv) * 0.05;
    float strength = clamp(time * 2.0, 0.0, 1.0);
    gl_FragColor = vec4(mix(frame.rgb, trail.rgb, strength), 1.0);
}
