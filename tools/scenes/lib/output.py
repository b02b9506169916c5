"""Writing a scene's files under assets/. Everything written is committed, so
scripts/generate-scenes.sh re-runs every scene script and CI checks that nothing
changes: edit the scripts, never their output."""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def write(rel, text):
    """Writes `text` to assets/`rel`, making folders as needed."""
    path = os.path.join(ROOT, "assets", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def write_json(rel, data):
    write(rel, json.dumps(data, indent=1) + "\n")


def write_all(sprites, pictures, clips, scene_file, scene):
    """Writes every picture (name -> drawing function) into `sprites`, every clip
    (file name -> clip) into clips/, and the scene into scenes/`scene_file`."""
    for name, draw in pictures.items():
        write(sprites + name, draw())
    for name, clip in clips.items():
        write_json("clips/" + name, clip)
    write_json("scenes/" + scene_file, scene)
