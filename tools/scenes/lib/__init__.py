"""The scene-writing library: what every scene script shares.

  svg          drawing primitives (frame, gradients, outline, shine)
  kitchen_art  the kitchen's pictures (room, bowl, ingredients, oven, plate, hints)
  objects      scene objects and components as the strict scene loader reads them
  clips        animation-clip helpers
  output       writing pictures, clips and scenes under assets/
"""
