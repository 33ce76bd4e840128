#!/usr/bin/env bash
# Makes the shipped particle effects into data/resolution/1024x768/particles/:
# the pictures with ImageMagick (a soft dot, a sheet of four spark frames, a
# ring mask) and the particle-system files that use them, every attribute
# written out. Running it again gives the same files.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/particles"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 32x32 soft white dot: opaque white, its alpha a radial fall-off.
"${im[@]}" -size 32x32 xc:white \( -size 32x32 radial-gradient:white-black \) -alpha off \
    -compose CopyOpacity -composite PNG32:"$out/gfx_spot_01.png"

# 128x32: four 32x32 frames of a four-pointed spark that opens and closes.
frame() {  # half length of the points, half width of the core
    "${im[@]}" -size 32x32 xc:none -fill 'rgba(255,255,255,0.35)' -draw "circle 16,16 16,$((16 - $2 - 2))" \
        -fill white -draw "polygon 16,$((16 - $1)) $((16 + $2)),16 16,$((16 + $1)) $((16 - $2)),16" \
        -draw "polygon $((16 - $1)),16 16,$((16 - $2)) $((16 + $1)),16 16,$((16 + $2))" -blur 0x0.6 "$3"
}
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
frame 6 2 "$tmp/0.png"
frame 11 3 "$tmp/1.png"
frame 15 4 "$tmp/2.png"
frame 9 2 "$tmp/3.png"
"${im[@]}" "$tmp/0.png" "$tmp/1.png" "$tmp/2.png" "$tmp/3.png" +append +repage PNG32:"$out/spark_sheet.png"

# 64x64 spawn mask: a one-pixel ring of radius 28 on black, no alpha.
"${im[@]}" -size 64x64 xc:black -fill none -stroke white -strokewidth 1 +antialias \
    -draw 'circle 32,32 32,4' PNG24:"$out/ring_mask.png"

# One emitter; the arguments are the attribute texts of its four groups.
emitter() {
    printf '\t<ParticleEmitter>\n\t\t<GeneralSettings %s/>\n\t\t<VisualParams %s/>\n' "$1" "$2"
    printf '\t\t<MovingAandDynamic %s/>\n\t\t<GravityAndPhisic %s' "$3" "$4"
    if [ -n "${5:-}" ]; then printf '>\n%s\n\t\t</GravityAndPhisic>\n' "$5"; else printf '/>\n'; fi
    printf '\t</ParticleEmitter>\n'
}

# Twinkling stars over a 400x200 field and a faint glow on a ring, looping,
# their particles in the widget's space.
{
    printf '<?xml version="1.0"?>\n<ParticleSystem mandatory="0">\n'
    emitter 'name="stars" maxParticles="60" timeForGenerate="0.1" numGenerateParticle="2" minLifeTime="1.5" maxLifeTime="3"' \
        'partType="2" posX="0" posY="0" startSize0="10" startSize1="22" endSize="6" typeResp="0" quadRespSizeX="400" quadRespSizeY="200" sphereRespRad="0" respMaskName="" spriteName="data/particles/spark_sheet.png" numAnimFrame="4" animSpeed="6" bRndStartFrame="1" blendType="2" color1R="1" color1G="1" color1B="0.9" color1A="0" color2R="1" color2G="0.95" color2B="0.7" color2A="1" color3R="1" color3G="0.85" color3B="0.5" color3A="0" dtColor="0.5" dtAlpha="0.3"' \
        'startAngleMove0="1.3955556" startAngleMove1="0.3488889" startSpeed0="4" startSpeed1="8" acceleration0="0" acceleration1="0" posType="0" speedRotation="0.5" bRotateMoveVector="0"' \
        'gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"'
    emitter 'name="ring" maxParticles="40" timeForGenerate="0.05" numGenerateParticle="1" minLifeTime="0.8" maxLifeTime="1.4"' \
        'partType="1" posX="0" posY="0" startSize0="6" startSize1="12" endSize="2" typeResp="2" quadRespSizeX="0" quadRespSizeY="0" sphereRespRad="0" respMaskName="ring_mask.png" spriteName="data/particles/gfx_spot_01.png" numAnimFrame="1" animSpeed="0" bRndStartFrame="0" blendType="1" color1R="0.6" color1G="0.8" color1B="1" color1A="0" color2R="0.7" color2G="0.85" color2B="1" color2A="0.8" color3R="0.9" color3G="0.9" color3B="1" color3A="0" dtColor="0.5" dtAlpha="0.4"' \
        'startAngleMove0="0" startAngleMove1="6.28" startSpeed0="2" startSpeed1="4" acceleration0="0" acceleration1="0" posType="0" speedRotation="0" bRotateMoveVector="0"' \
        'gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"'
    printf '</ParticleSystem>\n'
} > "$out/stars.xml"

# A comet's trail: soft blue dots left where the emitter was, for a widget
# in world mode that moves across the screen.
{
    printf '<?xml version="1.0"?>\n<ParticleSystem mandatory="0">\n'
    emitter 'name="trail" maxParticles="200" timeForGenerate="0.016" numGenerateParticle="2" minLifeTime="0.4" maxLifeTime="0.8"' \
        'partType="1" posX="0" posY="0" startSize0="12" startSize1="18" endSize="2" typeResp="1" quadRespSizeX="0" quadRespSizeY="0" sphereRespRad="3" respMaskName="" spriteName="data/particles/gfx_spot_01.png" numAnimFrame="1" animSpeed="0" bRndStartFrame="0" blendType="1" color1R="0.7" color1G="0.9" color1B="1" color1A="0.9" color2R="0.4" color2G="0.6" color2B="1" color2A="0.6" color3R="0.2" color3G="0.3" color3B="0.9" color3A="0" dtColor="0.3" dtAlpha="0.5"' \
        'startAngleMove0="0" startAngleMove1="6.28" startSpeed0="2" startSpeed1="6" acceleration0="0" acceleration1="0" posType="1" speedRotation="0" bRotateMoveVector="0"' \
        'gravityForce="0" windDirX="0" windDirY="1" windForce="4" bDestroyForCollision="0"'
    printf '</ParticleSystem>\n'
} > "$out/trail.xml"

# A burst of sparks that fall and bounce off a floor 60 units below, played
# once by a widget given a lifetime.
{
    printf '<?xml version="1.0"?>\n<ParticleSystem mandatory="0">\n'
    emitter 'name="sparks" maxParticles="300" timeForGenerate="0.02" numGenerateParticle="30" minLifeTime="0.6" maxLifeTime="1.2"' \
        'partType="2" posX="0" posY="0" startSize0="8" startSize1="16" endSize="3" typeResp="1" quadRespSizeX="0" quadRespSizeY="0" sphereRespRad="4" respMaskName="" spriteName="data/particles/spark_sheet.png" numAnimFrame="4" animSpeed="12" bRndStartFrame="1" blendType="1" color1R="1" color1G="0.95" color1B="0.6" color1A="1" color2R="1" color2G="0.6" color2B="0.2" color2A="1" color3R="0.8" color3G="0.2" color3B="0.1" color3A="0" dtColor="0.4" dtAlpha="0.6"' \
        'startAngleMove0="0" startAngleMove1="6.28" startSpeed0="80" startSpeed1="120" acceleration0="-0.5" acceleration1="0" posType="0" speedRotation="3" bRotateMoveVector="0"' \
        'gravityForce="20" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"' \
        "$(printf '\t\t\t<collisionList size="1">\n\t\t\t\t<line size="2">\n\t\t\t\t\t<point x="-200" y="60"/>\n\t\t\t\t\t<point x="200" y="60"/>\n\t\t\t\t</line>\n\t\t\t</collisionList>')"
    printf '</ParticleSystem>\n'
} > "$out/sparks.xml"

# The planet's element appearing: a short burst of sparks flying out from the
# element's place, played once (the element shower emits it for 1 ms).
{
    printf '<?xml version="1.0"?>\n<ParticleSystem mandatory="0">\n'
    emitter 'name="appear" maxParticles="60" timeForGenerate="0.001" numGenerateParticle="40" minLifeTime="0.5" maxLifeTime="0.9"' \
        'partType="2" posX="0" posY="0" startSize0="14" startSize1="24" endSize="4" typeResp="1" quadRespSizeX="0" quadRespSizeY="0" sphereRespRad="6" respMaskName="" spriteName="data/particles/spark_sheet.png" numAnimFrame="4" animSpeed="10" bRndStartFrame="1" blendType="1" color1R="1" color1G="1" color1B="0.8" color1A="1" color2R="1" color2G="0.85" color2B="0.4" color2A="0.9" color3R="1" color3G="0.6" color3B="0.2" color3A="0" dtColor="0.4" dtAlpha="0.6"' \
        'startAngleMove0="0" startAngleMove1="6.28" startSpeed0="120" startSpeed1="220" acceleration0="-1.5" acceleration1="0" posType="0" speedRotation="2" bRotateMoveVector="0"' \
        'gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"'
    printf '</ParticleSystem>\n'
} > "$out/planet_create_element_3.ps"

# The planet's element shown: soft light rising over the element while it
# fades in (emitted for one second).
{
    printf '<?xml version="1.0"?>\n<ParticleSystem mandatory="0">\n'
    emitter 'name="show" maxParticles="80" timeForGenerate="0.03" numGenerateParticle="2" minLifeTime="0.6" maxLifeTime="1.1"' \
        'partType="1" posX="0" posY="0" startSize0="10" startSize1="20" endSize="2" typeResp="2" quadRespSizeX="0" quadRespSizeY="0" sphereRespRad="0" respMaskName="ring_mask.png" spriteName="data/particles/gfx_spot_01.png" numAnimFrame="1" animSpeed="0" bRndStartFrame="0" blendType="1" color1R="1" color1G="1" color1B="1" color1A="0" color2R="1" color2G="0.95" color2B="0.75" color2A="0.9" color3R="1" color3G="0.9" color3B="0.6" color3A="0" dtColor="0.5" dtAlpha="0.4"' \
        'startAngleMove0="4.71" startAngleMove1="0.5" startSpeed0="10" startSpeed1="30" acceleration0="0" acceleration1="0" posType="0" speedRotation="0" bRotateMoveVector="0"' \
        'gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"'
    printf '</ParticleSystem>\n'
} > "$out/planet_create_element_2.ps"

# A purchase in the shop: a quick ring of gold sparks and soft light bursting
# from the bought row's icon, played once (the shop emits it for 0.1 s).
shop="$out/../shop"
mkdir -p "$shop"
{
    printf '<?xml version="1.0"?>\n<ParticleSystem mandatory="0">\n'
    emitter 'name="sparks" maxParticles="80" timeForGenerate="0.02" numGenerateParticle="12" minLifeTime="0.4" maxLifeTime="0.8"' \
        'partType="2" posX="0" posY="0" startSize0="10" startSize1="18" endSize="3" typeResp="1" quadRespSizeX="0" quadRespSizeY="0" sphereRespRad="8" respMaskName="" spriteName="data/particles/spark_sheet.png" numAnimFrame="4" animSpeed="12" bRndStartFrame="1" blendType="1" color1R="1" color1G="1" color1B="0.8" color1A="1" color2R="1" color2G="0.85" color2B="0.35" color2A="0.9" color3R="1" color3G="0.6" color3B="0.2" color3A="0" dtColor="0.4" dtAlpha="0.6"' \
        'startAngleMove0="0" startAngleMove1="6.28" startSpeed0="90" startSpeed1="160" acceleration0="-1.2" acceleration1="0" posType="0" speedRotation="2" bRotateMoveVector="0"' \
        'gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"'
    emitter 'name="glow" maxParticles="20" timeForGenerate="0.02" numGenerateParticle="4" minLifeTime="0.3" maxLifeTime="0.5"' \
        'partType="1" posX="0" posY="0" startSize0="30" startSize1="48" endSize="70" typeResp="1" quadRespSizeX="0" quadRespSizeY="0" sphereRespRad="4" respMaskName="" spriteName="data/particles/gfx_spot_01.png" numAnimFrame="1" animSpeed="0" bRndStartFrame="0" blendType="1" color1R="1" color1G="0.95" color1B="0.7" color1A="0.8" color2R="1" color2G="0.9" color2B="0.5" color2A="0.4" color3R="1" color3G="0.8" color3B="0.4" color3A="0" dtColor="0.3" dtAlpha="0.5"' \
        'startAngleMove0="0" startAngleMove1="6.28" startSpeed0="5" startSpeed1="15" acceleration0="0" acceleration1="0" posType="0" speedRotation="0" bRotateMoveVector="0"' \
        'gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"'
    printf '</ParticleSystem>\n'
} > "$shop/win8_buy_in_shop.ps"
