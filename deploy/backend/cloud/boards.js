// Server-side rules of the ranking boards: a row holds the best value its player sent, within the
// range its board takes; only the owner writes it, and nobody but the master key deletes one.
'use strict';

const BOARD_RANGES = {
  Board0: { min: 0, max: 499 },
  Board2: { min: 0, max: 99999 },
  Board3: { min: 0, max: 150 },
  Board4: { min: 0, max: 50 },
};
const NAME_MAX_CODE_POINTS = 8;
const NAME_FORBIDDEN = /[\p{Cc}\p{Cs}]/u;
const FIELDS = new Set(['objectId', 'createdAt', 'updatedAt', 'ACL', 'owner', 'name', 'value']);

function refuse(message) {
  throw new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

function checkRow(className, object) {
  const range = BOARD_RANGES[className];
  for (const field of Object.keys(object.attributes)) {
    if (!FIELDS.has(field)) refuse(`unknown field ${field}`);
  }
  const value = object.get('value');
  if (typeof value !== 'number' || !Number.isInteger(value) || value < range.min || value > range.max) {
    refuse(`value must be an integer in [${range.min}, ${range.max}]`);
  }
  const name = object.get('name');
  if (typeof name !== 'string' || [...name].length > NAME_MAX_CODE_POINTS || NAME_FORBIDDEN.test(name)) {
    refuse(`name must be at most ${NAME_MAX_CODE_POINTS} characters without control characters`);
  }
}

function ownerAcl(user) {
  const acl = new Parse.ACL();
  acl.setPublicReadAccess(true);
  acl.setPublicWriteAccess(false);
  acl.setReadAccess(user.id, true);
  acl.setWriteAccess(user.id, true);
  return acl;
}

for (const className of Object.keys(BOARD_RANGES)) {
  Parse.Cloud.beforeSave(className, request => {
    const { object, original, user, master } = request;
    checkRow(className, object);
    if (master) return;
    if (!user) refuse('sending to a board needs a logged-in user');
    if (original) {
      const pinned = original.get('owner');
      if (!pinned || pinned.id !== user.id) refuse('only the owner may overwrite this row');
      object.set('owner', pinned);
      // A worse value never replaces the best one.
      if (object.get('value') < original.get('value')) object.set('value', original.get('value'));
    } else {
      // A second row of the same owner is refused by the database's unique owner index (made by
      // deploy/backend at start), which also holds when two first sends race.
      object.set('owner', user);
    }
    object.setACL(ownerAcl(user));
  });

  Parse.Cloud.beforeDelete(className, request => {
    if (!request.master) refuse('board rows cannot be deleted');
  });
}
