#!/usr/bin/env bash
# Makes the sandbox's creatives (videos and banner pictures) from generated patterns and our own text (ffmpeg
# from Debian, libx264, no sound). Run from this folder; the files are committed, so the game does not need ffmpeg
# to run.
set -euo pipefail
FONT=/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
# Embedded square of "Harbour Rush": 256x256, 4 s at 25 fps (100 frames), waves of colour behind the title.
ffmpeg -y -hide_banner -loglevel error -f lavfi -i "gradients=s=256x256:c0=0x1b4f72:c1=0x48c9b0:c2=0xf4d03f:n=3:speed=0.03:d=4:r=25" \
  -vf "drawbox=y=168:w=256:h=64:color=0x0b2540@0.8:t=fill,drawtext=fontfile=$FONT:text='Harbour Rush':fontsize=30:fontcolor=white:x=(w-tw)/2:y=176,drawtext=fontfile=$FONT:text='Play free':fontsize=18:fontcolor=0xf4d03f:x=(w-tw)/2:y=208,drawtext=fontfile=$FONT:text='%{eif\:ceil(4-t)\:d}':fontsize=64:fontcolor=white@0.9:x=(w-tw)/2:y=60" \
  -an -c:v libx264 -preset veryslow -crf 30 -pix_fmt yuv420p -movflags +faststart harbour_square.mp4
# Embedded square of "Quarry King": 256x256, 3 s at 25 fps (75 frames), a moving test pattern.
ffmpeg -y -hide_banner -loglevel error -f lavfi -i "testsrc2=s=256x256:r=25:d=3" \
  -vf "hue=s=0.4,drawbox=y=168:w=256:h=64:color=0x4a2c12@0.85:t=fill,drawtext=fontfile=$FONT:text='Quarry King':fontsize=30:fontcolor=white:x=(w-tw)/2:y=176,drawtext=fontfile=$FONT:text='Dig deeper':fontsize=18:fontcolor=0xe59866:x=(w-tw)/2:y=208" \
  -an -c:v libx264 -preset veryslow -crf 30 -pix_fmt yuv420p -movflags +faststart quarry_square.mp4
# Full-screen creative of "Harbour Rush" (interstitial and rewarded): 270x480 portrait, 5 s at 20 fps (100 frames).
ffmpeg -y -hide_banner -loglevel error -f lavfi -i "gradients=s=270x480:c0=0x0e3a5c:c1=0x2e86c1:c2=0x76d7c4:n=3:speed=0.02:d=5:r=20" \
  -vf "drawtext=fontfile=$FONT:text='Harbour Rush':fontsize=34:fontcolor=white:x=(w-tw)/2:y=90,drawtext=fontfile=$FONT:text='Load the ships':fontsize=22:fontcolor=0xf4d03f:x=(w-tw)/2:y=150,drawbox=x=45:y=360:w=180:h=56:color=0xf39c12:t=fill,drawtext=fontfile=$FONT:text='PLAY NOW':fontsize=26:fontcolor=white:x=(w-tw)/2:y=375,drawtext=fontfile=$FONT:text='%{eif\:ceil(5-t)\:d}':fontsize=90:fontcolor=white@0.8:x=(w-tw)/2:y=220" \
  -an -c:v libx264 -preset veryslow -crf 30 -pix_fmt yuv420p -movflags +faststart harbour_interstitial.mp4
# Banners of "Quarry King" (standard 320x50 and tablet 728x90): a still picture with the title and a play button.
ffmpeg -y -hide_banner -loglevel error -f lavfi -i "color=c=0x6e4322:s=320x50:d=1" \
  -vf "drawbox=y=44:w=320:h=6:color=0xd4a15f:t=fill,drawtext=fontfile=$FONT:text='Quarry King':fontsize=22:fontcolor=white:x=12:y=6,drawtext=fontfile=$FONT:text='Dig deeper, find treasure':fontsize=12:fontcolor=0xf5d6a0:x=13:y=29,drawbox=x=238:y=9:w=72:h=28:color=0xf39c12:t=fill,drawtext=fontfile=$FONT:text='PLAY':fontsize=17:fontcolor=white:x=238+(72-tw)/2:y=15" \
  -frames:v 1 quarry_banner_320x50.png
ffmpeg -y -hide_banner -loglevel error -f lavfi -i "color=c=0x6e4322:s=728x90:d=1" \
  -vf "drawbox=y=80:w=728:h=10:color=0xd4a15f:t=fill,drawtext=fontfile=$FONT:text='Quarry King':fontsize=40:fontcolor=white:x=24:y=10,drawtext=fontfile=$FONT:text='Dig deeper, find treasure':fontsize=20:fontcolor=0xf5d6a0:x=26:y=52,drawbox=x=560:y=18:w=144:h=48:color=0xf39c12:t=fill,drawtext=fontfile=$FONT:text='PLAY':fontsize=30:fontcolor=white:x=560+(144-tw)/2:y=28" \
  -frames:v 1 quarry_banner_728x90.png
